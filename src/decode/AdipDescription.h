// The DVD+R/+RW description: ADIP block bytes to disc type, IDs, speeds, capacity and identifier.
#pragma once
#include "decode/DiscDescription.h"

#include <cstdint>
#include <span>

namespace tavrel {

// Describes an ADIP block (or method 2's adjusted copy) read with the given capacity in sectors (0:
// the method cannot tell). A category other than DVD+R or DVD+RW gives an unidentified description
// whose messages say so. Bytes past the end of `block` read as zero.
DiscDescription DescribeAdipBlock(std::span<const std::uint8_t> block, std::uint32_t capacity);

} // namespace tavrel

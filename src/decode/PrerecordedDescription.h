// The DVD-R/-RW description: pre-recorded information bytes to type, capacity, IDs, speeds and identifier.
#pragma once
#include "decode/DiscDescription.h"

#include <cstdint>
#include <span>

namespace tavrel {

// Describes a pre-recorded information block (format 0Eh). Every byte pattern is identified; fields
// the drive did not return (bytes past the end of `block` read as zero) show in the cross-check.
DiscDescription DescribePrerecordedBlock(std::span<const std::uint8_t> block);

} // namespace tavrel

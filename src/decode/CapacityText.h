// The capacity text of a sector count: sectors, MB and GB.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavrel {

// "[2,295,104 Sectors = 4,482.6 MB = 4.38 GB]": the sector count, and the size of 2-KiB sectors in
// megabytes and gigabytes, with "," grouping thousands and "." before the decimals.
std::string FormatCapacity(std::uint32_t sectors);

// Each byte as itself when it is printable ASCII (20h..7Eh), else ".".
std::string PrintableText(const std::uint8_t* bytes, std::size_t count);

// A number with the given decimals, rounded half away from zero, thousands grouped with ",".
std::string FormatGrouped(double value, int decimals);

} // namespace tavrel

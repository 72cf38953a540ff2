// Sense key, ASC and ASCQ from fixed or descriptor format sense data.
#include "drivelib/SenseData.h"

namespace tavrel {
namespace {

// Fixed-format sense: byte 0 response code, byte 2 sense key (low nibble), byte 12 ASC, byte 13 ASCQ.
constexpr std::size_t FixedKey = 2, FixedAsc = 12, FixedAscq = 13;
// Descriptor-format sense: byte 1 sense key (low nibble), byte 2 ASC, byte 3 ASCQ.
constexpr std::size_t DescriptorKey = 1, DescriptorAsc = 2, DescriptorAscq = 3;

std::uint8_t At(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return offset < bytes.size() ? bytes[offset] : 0;
}

} // namespace

SenseTriple NormaliseSense(std::span<const std::uint8_t> sense) {
    const std::uint8_t responseCode = At(sense, 0) & 0x7F;
    if (responseCode == 0x72 || responseCode == 0x73)
        return {std::uint8_t(At(sense, DescriptorKey) & 0x0F), At(sense, DescriptorAsc), At(sense, DescriptorAscq)};
    return {std::uint8_t(At(sense, FixedKey) & 0x0F), At(sense, FixedAsc), At(sense, FixedAscq)};
}

} // namespace tavrel

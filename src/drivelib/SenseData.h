// Sense key, ASC and ASCQ from fixed or descriptor format sense data.
#pragma once
#include <cstdint>
#include <span>

namespace tavrel {

struct SenseTriple {
    std::uint8_t Key = 0;
    std::uint8_t Asc = 0;
    std::uint8_t Ascq = 0;
};

// Reads sense key, ASC and ASCQ from sense data in either format: fixed (response code 70h/71h:
// byte 2 low nibble, bytes 12 and 13) or descriptor (72h/73h: bytes 1, 2 and 3). Bytes that did not
// arrive read as 0. Any other response code is read as fixed format, as older drives leave it 0.
SenseTriple NormaliseSense(std::span<const std::uint8_t> sense);

} // namespace tavrel

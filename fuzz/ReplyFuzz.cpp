// Drive replies are outside data: any bytes must parse to an identity, flags and speeds, never a fault.
#include "drivelib/MmcReplies.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> reply(data, size);
    (void)tavrel::ParseInquiry(reply);
    (void)tavrel::ParseFeatureReply(reply, size != 0 ? data[0] : 0);
    (void)tavrel::ParsePerformanceDescriptors(reply);
    (void)tavrel::ParseModePageSpeeds(reply);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Drive replies are outside data: any bytes must parse to an identity, flags, speeds, a BD Disc Information,
// an ATIP and capacities (or their fault), never a crash.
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
    const tavrel::BdDiscInformation info = tavrel::ParseBdDiscInformation(reply);
    if (info.Problem == tavrel::BdDiscInformation::Fault::None &&
        info.Unit.size() != tavrel::BdDiscInfoLayout::UnitSize)
        __builtin_trap(); // a parsed Disc Information always holds one whole unit
    (void)tavrel::ParseAtip(reply);
    (void)tavrel::ParseCurrentCapacity(reply);
    (void)tavrel::ParseTrackFreeBlocks(reply);
    return 0;
}

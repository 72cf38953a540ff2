// SPDX-License-Identifier: GPL-3.0-or-later
// The BD-R/-RE decoder: the listing of the first Disc Information unit, the capacity, the description.
#include "decode/BdDecoder.h"

#include "decode/BdDescription.h"
#include "decode/MediaCodeListing.h"
#include "decode/WriteSpeedReport.h"
#include "protocol/RecordKeys.h"

#include <array>

namespace tavrel {

namespace RecordKey = protocol::RecordKey;

std::uint32_t ReadBlankCapacity(DecodeContext& context) {
    std::array<std::uint8_t, Mmc::FormatCapacitiesReplyLength> formats{};
    if (context.Drive.ReadFormatCapacities(formats.data()) == StatusComplete) {
        if (const std::uint32_t blocks = ParseCurrentCapacity(formats); blocks != 0) {
            context.Log.PrintDebug("READ FORMAT CAPACITIES : current/maximum capacity %u blocks", unsigned(blocks));
            return blocks;
        }
    }
    std::array<std::uint8_t, Mmc::TrackInformationReplyLength> track{};
    if (context.Drive.ReadTrackInformation(track.data()) == StatusComplete) {
        if (const std::uint32_t blocks = ParseTrackFreeBlocks(track); blocks != 0) {
            context.Log.PrintDebug("READ TRACK INFORMATION : track 1 has %u free blocks", unsigned(blocks));
            return blocks;
        }
    }
    context.Log.PrintStatus("** WARNING : Drive Reported No Blank Disc Capacity");
    return 0;
}

bool DecodeBd(DecodeContext& context, const BdDiscInformation& info, std::uint16_t currentProfile) {
    context.Record.AddDataLine("%s=DI_BD_0x00", RecordKey::RetrievalMethod);
    ListDiscBytes(context, info.Unit, "** INFO : Format 00h (BD) - First Disc Information Unit (112 Bytes)");
    context.Log.PrintStatus("Disc Information Read Completed Without Errors");
    const std::uint32_t capacity = ReadBlankCapacity(context);
    const DiscDescription description = DescribeBdDiscInformation(info, capacity, currentProfile);
    ApplyDescription(context, description);
    if (description.Identified)
        WriteSpeedReport(context);
    return description.Identified;
}

} // namespace tavrel

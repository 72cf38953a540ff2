// SPDX-License-Identifier: GPL-3.0-or-later
// The CD-R/-RW decoder: the listing of the ATIP reply and the description.
#include "decode/CdDecoder.h"

#include "decode/AtipDescription.h"
#include "decode/MediaCodeListing.h"
#include "decode/WriteSpeedReport.h"
#include "protocol/RecordKeys.h"

#include <algorithm>

namespace tavrel {

namespace RecordKey = protocol::RecordKey;

bool DecodeCd(DecodeContext& context, std::span<const std::uint8_t> reply, const AtipInformation& atip) {
    context.Record.AddDataLine("%s=ATIP_0x04", RecordKey::RetrievalMethod);
    ListDiscBytes(context, reply.first(std::min(reply.size(), atip.Length)),
                  "** INFO : READ TOC/PMA/ATIP Format 4 - ATIP (Header Included)");
    context.Log.PrintStatus("ATIP Read Completed Without Errors");
    const DiscDescription description = DescribeAtip(atip);
    ApplyDescription(context, description);
    if (description.Identified)
        WriteSpeedReport(context);
    return description.Identified;
}

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The DVD-R/-RW decoder: fields, labels and record lines of the pre-recorded information.
#include "decode/PrerecordedDecoder.h"

#include "protocol/RecordKeys.h"

#include "decode/MediaCodeListing.h"
#include "decode/PrerecordedDescription.h"
#include "decode/WriteSpeedReport.h"

namespace tavrel {

namespace RecordKey = protocol::RecordKey;

bool DecodePrerecorded(DecodeContext& context, MediaCodeBuffer& response) {
    context.Log.PrintStatus("** Initiating LPP Retrieval");
    context.Record.AddDataLine("%s=LPP_0x0E", RecordKey::RetrievalMethod);
    ListMediaCodeBlock(context, response, BlockKind::Prerecorded);
    FormatForDunmere(context, response, BlockKind::Prerecorded);
    context.Log.PrintStatus("LPP Read Completed Without Errors");
    ApplyDescription(context, DescribePrerecordedBlock(std::span<const std::uint8_t>(
                                  response.data() + ResponseHeaderSize, MediaCodeBlockSize)));
    WriteSpeedReport(context);
    return true;
}

} // namespace tavrel

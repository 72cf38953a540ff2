// The DVD-R/-RW decoder: fields, labels and record lines of the pre-recorded information.
#include "decode/PrerecordedDecoder.h"

#include "decode/MediaCodeListing.h"
#include "decode/PrerecordedDescription.h"
#include "decode/WriteSpeedReport.h"

namespace tavrel {

bool DecodePrerecorded(DecodeContext& context, MediaCodeBuffer& response) {
    context.Log.PrintStatus("** Initiating LPP Retrieval");
    context.Record.AddDataLine("RETRIEVAL_METHOD=LPP_0x0E");
    ListMediaCodeBlock(context, response, BlockKind::Prerecorded);
    FormatForDunmere(context, response, BlockKind::Prerecorded);
    context.Log.PrintStatus("LPP Read Completed Without Errors");
    ApplyDescription(context, DescribePrerecordedBlock(std::span<const std::uint8_t>(
                                  response.data() + ResponseHeaderSize, MediaCodeBlockSize)));
    WriteSpeedReport(context);
    return true;
}

} // namespace tavrel

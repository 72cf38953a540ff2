// SPDX-License-Identifier: GPL-3.0-or-later
// The DVD+R/+RW decoder: the two ADIP read methods and the fields, labels and record lines.
#include "decode/AdipDecoder.h"

#include "protocol/RecordKeys.h"

#include "decode/AdipBlock.h"
#include "decode/AdipDescription.h"
#include "decode/MediaCodeListing.h"
#include "decode/WriteSpeedReport.h"

namespace tavrel {

namespace RecordKey = protocol::RecordKey;

namespace {

constexpr std::uint8_t ExtendedIndicatorsAll = 0x3F;

std::uint8_t* Block(MediaCodeBuffer& buffer) {
    return buffer.data() + ResponseHeaderSize;
}

void ReportReadFailure(DecodeContext& context, const char* prefix) {
    context.Log.PrintStatus("%s : %s", prefix, Tools::OutcomeText(context.Drive.LastOutcome()).c_str());
}

void LetPendingMessagesRun(DecodeContext& context) {
    if (context.Log.ProcessPendingMessages)
        context.Log.ProcessPendingMessages();
}

} // namespace

AdipRead ReadAdipMethod1(DecodeContext& context, MediaCodeBuffer& buffer) {
    context.Log.PrintStatus("** Initiating ADIP Retrieval Method 1 (Original ADIP)");
    LetPendingMessagesRun(context);
    if (context.Drive.ReadMediaCodeBlock(Mmc::FormatAdip, buffer.data()) != StatusComplete) {
        ReportReadFailure(context, "ADIP Read M1 Failed");
        if (context.Drive.LastOutcome().SenseKey == 0x05)
            context.Log.PrintStatus("ADIP Read Method 1 Not Supported ; A Firmware Upgrade Is Recommended");
        return {};
    }
    context.Record.AddDataLine("%s=ADIP_0x11_M1", RecordKey::RetrievalMethod);
    ListMediaCodeBlock(context, buffer, BlockKind::AdipMethod1);
    FormatForDunmere(context, buffer, BlockKind::AdipMethod1);
    context.Log.PrintStatus("ADIP Read Method 1 Completed Without Errors");
    // The bytes above the 24-bit sector numbers are reserved: forced to 0 after the listing.
    Block(buffer)[AdipLayout::FirstSectorHigh] = 0;
    Block(buffer)[AdipLayout::LastSectorHigh] = 0;
    const AdipFields fields = ParseAdipBlock(std::span<const std::uint8_t>(Block(buffer), MediaCodeBlockSize));
    return {true, fields.Capacity()};
}

AdipRead ReadAdipMethod2(DecodeContext& context, MediaCodeBuffer& buffer, PlusHint hint) {
    context.Log.PrintStatus("** Initiating ADIP Retrieval Method 2 (Copy Of ADIP)");
    LetPendingMessagesRun(context);
    if (context.Drive.ReadMediaCodeBlock(Mmc::FormatPhysical, buffer.data()) != StatusComplete) {
        ReportReadFailure(context, "ADIP Read M2 Failed");
        context.Log.PrintStatus("ADIP Read Method 2 Requires A Written DVD+R/+RW Disc");
        return {};
    }
    context.Record.AddDataLine("%s=ADIP_0x00_M2", RecordKey::RetrievalMethod);
    ListMediaCodeBlock(context, buffer, BlockKind::AdipMethod2);
    FormatForDunmere(context, buffer, BlockKind::AdipMethod2);
    context.Log.PrintStatus("ADIP Read Method 2 Completed Without Errors");
    // The copy carries no trustworthy indicators or category: examine every block, take the family
    // from the drive's current feature.
    std::uint8_t* block = Block(buffer);
    block[AdipLayout::ExtendedIndicators] = ExtendedIndicatorsAll;
    const std::uint8_t version = block[AdipLayout::DiscCategory] & 0x0F;
    if (hint == PlusHint::DvdPlusR) {
        context.Log.PrintDebug("** DVD+R detected");
        block[AdipLayout::DiscCategory] = std::uint8_t(CategoryDvdPlusR << 4 | version);
    } else {
        context.Log.PrintDebug("** DVD+RW detected");
        block[AdipLayout::DiscCategory] = std::uint8_t(CategoryDvdPlusRw << 4 | version);
    }
    return {true, 0};
}

bool DecodeAdip(DecodeContext& context, PlusHint hint) {
    MediaCodeBuffer buffer{};
    AdipRead read = ReadAdipMethod1(context, buffer);
    if (!read.Succeeded)
        read = ReadAdipMethod2(context, buffer, hint);
    if (!read.Succeeded)
        return false;
    const DiscDescription description =
        DescribeAdipBlock(std::span<const std::uint8_t>(Block(buffer), MediaCodeBlockSize), read.Capacity);
    ApplyDescription(context, description);
    if (description.Identified)
        WriteSpeedReport(context);
    return description.Identified;
}

} // namespace tavrel

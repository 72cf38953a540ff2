// The DVD+R/+RW decoder: the two ADIP read methods and the fields, labels and record lines.
#include "decode/AdipDecoder.h"

#include "decode/AdipBlock.h"
#include "decode/CapacityText.h"
#include "decode/DiscTypeTexts.h"
#include "decode/MediaCodeListing.h"
#include "decode/WriteSpeedReport.h"

#include <cstdio>
#include <strings.h>

namespace tavrel {

namespace {

// Speed names by extended information block version 1..6; "EI" names stand for speeds this version
// of the program does not know.
constexpr const char* PlusRSpeedNames[] = {"4", "8", "EI2", "EI3", "EI4", "EI5"};
constexpr const char* PlusRwSpeedNames[] = {"4", "EI1", "EI2", "EI3", "EI4", "EI5"};
// Version 255 is accepted as valid but has no entry in the tables.
constexpr const char* Version255SpeedName = "EI255";
constexpr std::uint8_t ExtendedIndicatorsAll = 0x3F;

enum class PlusKind { DvdPlusR, DvdPlusRw };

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

struct Identity {
    std::string Udi = "[";
    std::string PasteText;
};

void DescribeCapacity(DecodeContext& context, std::uint32_t capacity) {
    if (capacity == 0) {
        context.Sheets.Plus.DiscCapacity = "[Not Supported By Method 2]";
        context.Record.AddDataLine("BLANK_DISC_CAPACITY=NOT_SUPPORTED_BY_ADIP_0x00_M2");
    } else {
        context.Sheets.Plus.DiscCapacity = FormatCapacity(capacity);
        context.Record.AddDataLine("BLANK_DISC_CAPACITY=%d", int(capacity));
    }
}

void DescribeDiscType(DecodeContext& context, PlusKind kind, std::uint32_t capacity, Identity& identity) {
    const DiscTypeTexts& texts = kind == PlusKind::DvdPlusRw     ? DvdPlusRwTexts
                                 : capacity > DualLayerThreshold ? DvdPlusRDlTexts
                                                                 : DvdPlusRTexts;
    context.Sheets.Plus.DiscType = texts.Label;
    identity.Udi += texts.UdiPrefix;
    identity.PasteText = texts.PasteLine;
    context.Record.AddDataLine("%s", texts.RecordLine);
}

void DescribeIds(DecodeContext& context, const AdipFields& fields, const std::uint8_t* block, Identity& identity) {
    PlusSheetValues& plus = context.Sheets.Plus;
    if (!fields.ManufacturerId.empty()) {
        plus.Manufacturer = "[" + fields.ManufacturerId + "]";
        identity.Udi += fields.ManufacturerId;
        context.Record.AddDataLine("MANUFACTURER_ID=%s", fields.ManufacturerId.c_str());
    } else {
        plus.Manufacturer = "[Not Present On Disc]";
        identity.Udi += "NO_ID_PRESENT";
        context.Record.AddDataLine("MANUFACTURER_ID=NO_ID_PRESENT");
    }
    identity.PasteText +=
        "DVD Media Code=" +
        PrintableText(block + AdipLayout::ManufacturerId, AdipLayout::ManufacturerIdSize + AdipLayout::MediaTypeIdSize);
    if (!fields.MediaTypeId.empty()) {
        plus.MediaType = "[" + fields.MediaTypeId + "]";
        identity.Udi += "-" + fields.MediaTypeId;
        context.Record.AddDataLine("MEDIA_TYPE_ID=%s", fields.MediaTypeId.c_str());
    } else {
        plus.MediaType = "[Not Present On Disc]";
        identity.Udi += "-???";
        context.Record.AddDataLine("MEDIA_TYPE_ID=???");
    }
    char text[32];
    std::snprintf(text, sizeof text, "-%03d", fields.ProductRevision);
    identity.Udi += text;
    if (fields.ProductRevision != 0) {
        std::snprintf(text, sizeof text, "[%03d]", fields.ProductRevision);
        plus.ProductRevision = text;
    } else {
        plus.ProductRevision = "[Not Specified]";
    }
    context.Record.AddDataLine("PRODUCT_REV=%03d", fields.ProductRevision);
    identity.Udi += "]";

    if (fields.ApplicationCode == 0)
        std::snprintf(text, sizeof text, "[General Purpose]");
    else
        std::snprintf(text, sizeof text, "[Restricted Use : %3d]", fields.ApplicationCode);
    plus.DiscApplicationCode = text;
    context.Record.AddDataLine("DISC_APP_CODE=%s", WithoutBrackets(plus.DiscApplicationCode).c_str());
}

// Every disc of the family is credited with 2.4x; each valid extended information block adds a speed.
// The indicators are already masked with 3Fh by the parser.
void DescribeRecordingSpeeds(DecodeContext& context, PlusKind kind, const AdipFields& fields, bool& warned) {
    LogOutput& log = context.Log;
    context.Listing.RecordIndex = 1;
    std::string speeds = "[2.4x";
    context.Record.AddDataLine("DISC_REC_SPEED_%02d=2.4", context.Listing.RecordIndex++);
    log.PrintDebug("Extended Info Indicators = %02X", fields.Indicators);
    for (int n = 0; n < AdipLayout::ExtendedInfoBlocks; ++n) {
        if ((fields.Indicators & (1 << n)) == 0)
            continue;
        const int version = fields.BlockVersions[std::size_t(n)];
        log.PrintDebug("EIB=%d found", n);
        log.PrintDebug("==>version = %d", version);
        if (version == 0) {
            log.PrintDebug("Version Info In Extended Information Block %d = 0 (0 = unused EIB)", n);
        } else if (version <= 6 || version == 255) {
            log.PrintDebug("EIB contains valid information");
            const char* name = version == 255               ? Version255SpeedName
                               : kind == PlusKind::DvdPlusR ? PlusRSpeedNames[version - 1]
                                                            : PlusRwSpeedNames[version - 1];
            log.PrintDebug(kind == PlusKind::DvdPlusR ? "***Detected speed : +R %s" : "***Detected speed : +RW %s",
                           name);
            speeds += std::string(" - ") + name + "x";
            context.Record.AddDataLine("DISC_REC_SPEED_%02d=%s", context.Listing.RecordIndex++, name);
            if (!warned && strncasecmp(name, "EI", 2) == 0) {
                log.PrintStatus("Unknown Write Speeds Have Been Detected (EIx)");
                log.PrintStatus("An Upgrade Of 'Tavrel' Is Recommended");
                warned = true;
            }
        } else {
            log.PrintStatus("Error : Unknown Version Info Found In Extended Information Block %d", n);
        }
    }
    context.Record.AddDataLine("DISC_REC_SPEED_COUNT=%d", context.Listing.RecordIndex - 1);
    context.Sheets.Plus.RecordingSpeeds = speeds + "]";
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
    context.Record.AddDataLine("RETRIEVAL_METHOD=ADIP_0x11_M1");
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
    context.Record.AddDataLine("RETRIEVAL_METHOD=ADIP_0x00_M2");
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
    Identity identity;
    bool warned = false;
    bool succeeded = false;

    AdipRead read = ReadAdipMethod1(context, buffer);
    if (!read.Succeeded)
        read = ReadAdipMethod2(context, buffer, hint);
    if (read.Succeeded) {
        const std::uint8_t category = buffer[ResponseHeaderSize + AdipLayout::DiscCategory] >> 4;
        context.Log.PrintDebug("*** Disctype ADIP : %d", category);
        if (category == CategoryDvdPlusR || category == CategoryDvdPlusRw) {
            const PlusKind kind = category == CategoryDvdPlusR ? PlusKind::DvdPlusR : PlusKind::DvdPlusRw;
            std::uint8_t* block = Block(buffer);
            const AdipFields fields = ParseAdipBlock(std::span<const std::uint8_t>(block, MediaCodeBlockSize));
            DescribeCapacity(context, read.Capacity);
            DescribeDiscType(context, kind, read.Capacity, identity);
            DescribeIds(context, fields, block, identity);
            DescribeRecordingSpeeds(context, kind, fields, warned);
            context.Sheets.Plus.DiscIdentification = identity.Udi;
            if (context.SubmissionDiscLabel)
                *context.SubmissionDiscLabel = identity.Udi;
            context.Record.AddDataLine("UNIQUE_DISC_ID=%s", WithoutBrackets(identity.Udi).c_str());
            WriteSpeedReport(context);
            succeeded = true;
        } else {
            context.Log.PrintStatus("Unsupported Disc : A DVD+R Or DVD+RW Disc Is Required.");
        }
    }
    AddPasteText(context.Sheets, identity.PasteText);
    return succeeded;
}

} // namespace tavrel

// The DVD-R/-RW decoder: fields, labels and record lines of the pre-recorded information.
#include "decode/PrerecordedDecoder.h"

#include "decode/CapacityText.h"
#include "decode/DiscTypeTexts.h"
#include "decode/MediaCodeListing.h"
#include "decode/PrerecordedBlock.h"
#include "decode/WriteSpeedReport.h"

namespace tavrel {

namespace {

std::string ApplicationCodeText(LogOutput& log, std::uint8_t code) {
    const int useBit = (code >> 6) & 1;
    log.PrintDebug("Disc application code=0x%02x", code);
    log.PrintDebug("     > Use-bit=%d (0=restricted, 1=unrestricted)", useBit);
    if (useBit == 1)
        return "[Unrestricted Use : Consumer Purpose]";
    const int purpose = code & 0x3F;
    log.PrintDebug("     > Restricted Purpose-bits=0x%02x", purpose);
    if (purpose == 0)
        return "[Restricted Use : General Purpose]";
    if (purpose == 1)
        return "[Restricted Use : Authoring Purpose]";
    return "[Restricted Use : Special Purpose]";
}

void LogExtensionCode(LogOutput& log, std::uint8_t extension) {
    log.PrintDebug("Extension Code=%d", extension);
    if (extension == 0)
        log.PrintDebug("Speeds up until and including 1x detected");
    else if (extension == 1)
        log.PrintDebug("EC_Speeds up until and including 2x detected");
    else if (extension == 2)
        log.PrintDebug("EC_Speeds up until and including 4x detected");
    else
        log.PrintDebug("EC_Speeds up until and including >=6x detected");
}

void LogFieldIds(LogOutput& log, const PrerecordedFields& fields) {
    for (int i = 1; i <= PrerecordedLayout::FieldCount; ++i) {
        const int id = fields.FieldIds[std::size_t(i - 1)];
        log.PrintDebug("Field ID=%02d (offset %02d+4)= %02d", i, 8 * (i - 1), id);
        if (id >= 1 && id <= 5)
            log.PrintDebug("Write1x=true");
        else if (id == 6 || id == 7)
            log.PrintDebug("FID_Write2x=true");
        else if (id >= 8 && id <= 13)
            log.PrintDebug("FID_Write4x=true");
        else if (id >= 14)
            log.PrintDebug("FID_Write6xEqualOrHigher=true");
    }
}

void DescribeRecordingSpeeds(DecodeContext& context, const PrerecordedFields& fields, SpeedFlags declared) {
    IdentificationRecord& record = context.Record;
    int& index = context.Listing.RecordIndex;
    index = 1;
    std::string label = "[1x";
    record.AddDataLine("DISC_REC_SPEED_%02d=1", index++);
    if (declared.Write2x) {
        label += " - 2x";
        record.AddDataLine("DISC_REC_SPEED_%02d=2", index++);
    } else if (!fields.IsMinusRw()) {
        // Every DVD-R writes at 2x, whether or not its pre-recorded information says so.
        label += " - (2x)";
        record.AddDataLine("DISC_REC_SPEED_%02d=2", index++);
        record.AddDataLine("ASSUMED_MINUS_R_2X_WRITE=TRUE");
    }
    if (declared.Write4x) {
        label += " - 4x";
        record.AddDataLine("DISC_REC_SPEED_%02d=4", index++);
    }
    if (declared.Write6xOrMore) {
        label += " - (>=6x)";
        record.AddDataLine("DISC_REC_SPEED_%02d=(>=6x)", index++);
    }
    context.Sheets.Minus.RecordingSpeeds = label + "]";
    record.AddDataLine("DISC_REC_SPEED_COUNT=%d", index - 1);
}

} // namespace

bool DecodePrerecorded(DecodeContext& context, MediaCodeBuffer& response) {
    LogOutput& log = context.Log;
    IdentificationRecord& record = context.Record;
    MinusSheetValues& minus = context.Sheets.Minus;

    log.PrintStatus("** Initiating LPP Retrieval");
    record.AddDataLine("RETRIEVAL_METHOD=LPP_0x0E");
    ListMediaCodeBlock(context, response, BlockKind::Prerecorded);
    FormatForDunmere(context, response, BlockKind::Prerecorded);
    log.PrintStatus("LPP Read Completed Without Errors");

    const std::uint8_t* block = response.data() + ResponseHeaderSize;
    const PrerecordedFields fields = ParsePrerecordedBlock(std::span<const std::uint8_t>(block, MediaCodeBlockSize));
    std::string udi = "[";
    log.PrintDebug("Disc Physical code=0x%02X", fields.PhysicalCode);
    const DiscTypeTexts& texts = fields.IsMinusRw() ? DvdMinusRwTexts : DvdMinusRTexts;
    minus.DiscType = texts.Label;
    udi += texts.UdiPrefix;
    std::string paste = texts.PasteLine;
    record.AddDataLine("%s", texts.RecordLine);

    minus.DiscCapacity = FormatCapacity(fields.Capacity());
    record.AddDataLine("BLANK_DISC_CAPACITY=%d", int(fields.Capacity()));

    const std::string manufacturer = fields.ManufacturerId();
    paste += "DVD Media Code=" +
             PrintableText(block + PrerecordedLayout::ManufacturerPart1, PrerecordedLayout::ManufacturerPartSize) +
             PrintableText(block + PrerecordedLayout::ManufacturerPart2, PrerecordedLayout::ManufacturerPartSize);
    if (manufacturer.empty()) {
        minus.Manufacturer = "[Not Present On Disc]";
        udi += "NO_ID_PRESENT";
        record.AddDataLine("MANUFACTURER_ID=NO_ID_PRESENT");
    } else {
        minus.Manufacturer = "[" + manufacturer + "]";
        udi += manufacturer;
        record.AddDataLine("MANUFACTURER_ID=%s", manufacturer.c_str());
    }
    record.AddDataLine("MEDIA_TYPE_ID=NOT_SUPPORTED_BY_THIS_DISC_TYPE");
    record.AddDataLine("PRODUCT_REV=NOT_SUPPORTED_BY_THIS_DISC_TYPE");

    minus.DiscApplicationCode = ApplicationCodeText(log, fields.ApplicationCode);
    record.AddDataLine("DISC_APP_CODE=%s", WithoutBrackets(minus.DiscApplicationCode).c_str());

    LogExtensionCode(log, fields.ExtensionCode);
    LogFieldIds(log, fields);
    const SpeedFlags declared = fields.Declared();
    DescribeRecordingSpeeds(context, fields, declared);
    udi += "]";

    // Fields the drive did not return read as zero: the declared speeds then outrun the fields.
    if (declared != fields.FromFields()) {
        log.InsertAtTop(LogWindowId::MediaBlock,
                        "** WARNING : Reported Medium Info Is Correct But Hex Dump Is Incomplete");
        log.InsertAtTop(LogWindowId::MediaBlock,
                        "** WARNING : Drive Is Unable To Return The Entire 'Media Code'-Block");
        record.AddDataLine("DRIVE_REDUCED_MEDIA_CODE_BLOCK=TRUE");
    }

    record.AddDataLine("UNIQUE_DISC_ID=%s", WithoutBrackets(udi).c_str());
    minus.DiscIdentification = udi;
    if (context.SubmissionDiscLabel)
        *context.SubmissionDiscLabel = udi;
    WriteSpeedReport(context);
    AddPasteText(context.Sheets, paste);
    return true;
}

} // namespace tavrel

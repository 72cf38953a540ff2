// SPDX-License-Identifier: GPL-3.0-or-later
// The DVD-R/-RW description: pre-recorded information bytes to type, capacity, IDs, speeds and identifier.
#include "decode/PrerecordedDescription.h"

#include "protocol/RecordKeys.h"

#include "decode/CapacityText.h"
#include "decode/DiscTypeTexts.h"
#include "decode/MakerNames.h"
#include "decode/PrerecordedBlock.h"
#include "text/OutsideText.h"

#include <algorithm>
#include <array>

namespace tavrel {

namespace RecordKey = protocol::RecordKey;

namespace {

std::string ApplicationCodeText(DiscDescription& description, std::uint8_t code) {
    const int useBit = (code >> 6) & 1;
    description.AddDebug("Disc application code=0x%02x", code);
    description.AddDebug("     > Use-bit=%d (0=restricted, 1=unrestricted)", useBit);
    if (useBit == 1)
        return "[Unrestricted Use : Consumer Purpose]";
    const int purpose = code & 0x3F;
    description.AddDebug("     > Restricted Purpose-bits=0x%02x", purpose);
    if (purpose == 0)
        return "[Restricted Use : General Purpose]";
    if (purpose == 1)
        return "[Restricted Use : Authoring Purpose]";
    return "[Restricted Use : Special Purpose]";
}

void LogExtensionCode(DiscDescription& description, std::uint8_t extension) {
    description.AddDebug("Extension Code=%d", extension);
    if (extension == 0)
        description.AddDebug("Speeds up until and including 1x detected");
    else if (extension == 1)
        description.AddDebug("EC_Speeds up until and including 2x detected");
    else if (extension == 2)
        description.AddDebug("EC_Speeds up until and including 4x detected");
    else
        description.AddDebug("EC_Speeds up until and including >=6x detected");
}

void LogFieldIds(DiscDescription& description, const PrerecordedFields& fields) {
    for (int i = 1; i <= PrerecordedLayout::FieldCount; ++i) {
        const int id = fields.FieldIds[std::size_t(i - 1)];
        description.AddDebug("Field ID=%02d (offset %02d+4)= %02d", i, 8 * (i - 1), id);
        if (id >= 1 && id <= 5)
            description.AddDebug("Write1x=true");
        else if (id == 6 || id == 7)
            description.AddDebug("FID_Write2x=true");
        else if (id >= 8 && id <= 13)
            description.AddDebug("FID_Write4x=true");
        else if (id >= 14)
            description.AddDebug("FID_Write6xEqualOrHigher=true");
    }
}

void DescribeRecordingSpeeds(DiscDescription& description, const PrerecordedFields& fields, SpeedFlags declared) {
    int index = 1;
    std::string label = "[1x";
    description.AddRecordLine("%s%02d=1", RecordKey::DiscRecordingSpeedPrefix, index++);
    if (declared.Write2x) {
        label += " - 2x";
        description.AddRecordLine("%s%02d=2", RecordKey::DiscRecordingSpeedPrefix, index++);
    } else if (!fields.IsMinusRw()) {
        // Every DVD-R writes at 2x, whether or not its pre-recorded information says so.
        label += " - (2x)";
        description.AddRecordLine("%s%02d=2", RecordKey::DiscRecordingSpeedPrefix, index++);
        description.AddRecordLine("%s=TRUE", RecordKey::AssumedMinusR2xWrite);
    }
    if (declared.Write4x) {
        label += " - 4x";
        description.AddRecordLine("%s%02d=4", RecordKey::DiscRecordingSpeedPrefix, index++);
    }
    if (declared.Write6xOrMore) {
        label += " - (>=6x)";
        description.AddRecordLine("%s%02d=(>=6x)", RecordKey::DiscRecordingSpeedPrefix, index++);
    }
    description.SetField(Field::RecordingSpeeds, label + "]");
    description.SpeedLines = index - 1;
    description.AddRecordLine("%s=%d", RecordKey::DiscRecordingSpeedCount, description.SpeedLines);
}

} // namespace

DiscDescription DescribePrerecordedBlock(std::span<const std::uint8_t> bytes) {
    std::array<std::uint8_t, MediaCodeBlockSize> block{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), block.size()), block.begin());
    DiscDescription description;
    description.Sheet = SheetId::Minus;
    const PrerecordedFields fields = ParsePrerecordedBlock(block);
    description.AddDebug("Disc Physical code=0x%02X", fields.PhysicalCode);
    const DiscTypeTexts& texts = fields.IsMinusRw() ? DvdMinusRwTexts : DvdMinusRTexts;
    description.SetField(Field::DiscType, texts.Label);
    std::string udi = texts.UdiPrefix;
    description.AddPasteText(texts.PasteLine);
    description.AddRecordLine("%s=%s", RecordKey::DiscType, texts.RecordValue);

    description.SetField(Field::DiscCapacity, FormatCapacity(fields.Capacity()));
    description.AddRecordLine("%s=%d", RecordKey::BlankDiscCapacity, int(fields.Capacity()));

    const std::string manufacturer = fields.ManufacturerId();
    description.AddPasteText(
        "DVD Media Code=" +
        PrintableText(block.data() + PrerecordedLayout::ManufacturerPart1, PrerecordedLayout::ManufacturerPartSize) +
        PrintableText(block.data() + PrerecordedLayout::ManufacturerPart2, PrerecordedLayout::ManufacturerPartSize));
    if (manufacturer.empty()) {
        description.SetField(Field::Manufacturer, "[Not Present On Disc]");
        udi += "NO_ID_PRESENT";
        description.AddRecordLine("%s=NO_ID_PRESENT", RecordKey::ManufacturerId);
    } else {
        description.SetField(Field::Manufacturer, "[" + DisplayText(manufacturer) + "]");
        udi += manufacturer;
        description.AddRecordLine("%s=%s", RecordKey::ManufacturerId, LineSafeText(manufacturer).c_str());
        description.ManufacturerName = LookUpMaker(MakerFamily::DvdMinus, manufacturer);
    }
    description.AddRecordLine("%s=NOT_SUPPORTED_BY_THIS_DISC_TYPE", RecordKey::MediaTypeId);
    description.AddRecordLine("%s=NOT_SUPPORTED_BY_THIS_DISC_TYPE", RecordKey::ProductRevision);

    const std::string application = ApplicationCodeText(description, fields.ApplicationCode);
    description.SetField(Field::DiscApplicationCode, application);
    description.AddRecordLine("%s=%s", RecordKey::DiscApplicationCode, WithoutBrackets(application).c_str());

    LogExtensionCode(description, fields.ExtensionCode);
    LogFieldIds(description, fields);
    const SpeedFlags declared = fields.Declared();
    DescribeRecordingSpeeds(description, fields, declared);

    // Fields the drive did not return read as zero: the declared speeds then outrun the fields.
    if (declared != fields.FromFields()) {
        description.AddMediaBlockTop("** WARNING : Reported Medium Info Is Correct But Hex Dump Is Incomplete");
        description.AddMediaBlockTop("** WARNING : Drive Is Unable To Return The Entire 'Media Code'-Block");
        description.AddRecordLine("%s=TRUE", RecordKey::DriveReducedMediaCodeBlock);
    }

    description.AddRecordLine("%s=%s", RecordKey::UniqueDiscId, LineSafeText(udi).c_str());
    description.SetField(Field::DiscIdentification, "[" + DisplayText(udi) + "]");
    description.Identified = true;
    return description;
}

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The DVD+R/+RW description: ADIP block bytes to disc type, IDs, speeds, capacity and identifier.
#include "decode/AdipDescription.h"

#include "protocol/RecordKeys.h"

#include "decode/AdipBlock.h"
#include "decode/CapacityText.h"
#include "decode/DiscTypeTexts.h"
#include "decode/MakerNames.h"
#include "text/OutsideText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <strings.h>

namespace tavrel {

namespace RecordKey = protocol::RecordKey;

namespace {

// Speed names by extended information block version 1..6; "EI" names stand for speeds this version
// of the program does not know.
constexpr const char* PlusRSpeedNames[] = {"4", "8", "EI2", "EI3", "EI4", "EI5"};
constexpr const char* PlusRwSpeedNames[] = {"4", "EI1", "EI2", "EI3", "EI4", "EI5"};
// Version 255 is accepted as valid but has no entry in the tables.
constexpr const char* Version255SpeedName = "EI255";

enum class PlusKind { DvdPlusR, DvdPlusRw };

using Block = std::array<std::uint8_t, MediaCodeBlockSize>;

void DescribeCapacity(DiscDescription& description, std::uint32_t capacity) {
    if (capacity == 0) {
        description.SetField(Field::DiscCapacity, "[Not Supported By Method 2]");
        description.AddRecordLine("%s=NOT_SUPPORTED_BY_ADIP_0x00_M2", RecordKey::BlankDiscCapacity);
    } else {
        description.SetField(Field::DiscCapacity, FormatCapacity(capacity));
        description.AddRecordLine("%s=%d", RecordKey::BlankDiscCapacity, int(capacity));
    }
}

// The identifier is built from the disc's own bytes; `udi` collects it without its brackets.
void DescribeIds(DiscDescription& description, const AdipFields& fields, const Block& block, std::string& udi) {
    if (!fields.ManufacturerId.empty()) {
        description.SetField(Field::Manufacturer, "[" + DisplayText(fields.ManufacturerId) + "]");
        udi += fields.ManufacturerId;
        description.AddRecordLine("%s=%s", RecordKey::ManufacturerId, LineSafeText(fields.ManufacturerId).c_str());
        // The ID as shown (up to its first zero byte); the lookup trims blank padding.
        description.ManufacturerName = LookUpMaker(MakerFamily::DvdPlus, fields.ManufacturerId);
    } else {
        description.SetField(Field::Manufacturer, "[Not Present On Disc]");
        udi += "NO_ID_PRESENT";
        description.AddRecordLine("%s=NO_ID_PRESENT", RecordKey::ManufacturerId);
    }
    description.AddPasteText("DVD Media Code=" +
                             PrintableText(block.data() + AdipLayout::ManufacturerId,
                                           AdipLayout::ManufacturerIdSize + AdipLayout::MediaTypeIdSize));
    if (!fields.MediaTypeId.empty()) {
        description.SetField(Field::MediaType, "[" + DisplayText(fields.MediaTypeId) + "]");
        udi += "-" + fields.MediaTypeId;
        description.AddRecordLine("%s=%s", RecordKey::MediaTypeId, LineSafeText(fields.MediaTypeId).c_str());
    } else {
        description.SetField(Field::MediaType, "[Not Present On Disc]");
        udi += "-???";
        description.AddRecordLine("%s=???", RecordKey::MediaTypeId);
    }
    char text[32];
    std::snprintf(text, sizeof text, "-%03d", fields.ProductRevision);
    udi += text;
    if (fields.ProductRevision != 0) {
        std::snprintf(text, sizeof text, "[%03d]", fields.ProductRevision);
        description.SetField(Field::ProductRevision, text);
    } else {
        description.SetField(Field::ProductRevision, "[Not Specified]");
    }
    description.AddRecordLine("%s=%03d", RecordKey::ProductRevision, fields.ProductRevision);

    if (fields.ApplicationCode == 0)
        std::snprintf(text, sizeof text, "[General Purpose]");
    else
        std::snprintf(text, sizeof text, "[Restricted Use : %3d]", fields.ApplicationCode);
    description.SetField(Field::DiscApplicationCode, text);
    description.AddRecordLine("%s=%s", RecordKey::DiscApplicationCode, WithoutBrackets(text).c_str());
}

// Every disc of the family is credited with 2.4x; each valid extended information block adds a speed.
// The indicators are already masked with 3Fh by the parser; the upgrade warning comes once.
void DescribeRecordingSpeeds(DiscDescription& description, PlusKind kind, const AdipFields& fields) {
    bool warned = false;
    int index = 1;
    std::string speeds = "[2.4x";
    description.AddRecordLine("%s%02d=2.4", RecordKey::DiscRecordingSpeedPrefix, index++);
    description.AddDebug("Extended Info Indicators = %02X", fields.Indicators);
    for (int n = 0; n < AdipLayout::ExtendedInfoBlocks; ++n) {
        if ((fields.Indicators & (1 << n)) == 0)
            continue;
        const int version = fields.BlockVersions[std::size_t(n)];
        description.AddDebug("EIB=%d found", n);
        description.AddDebug("==>version = %d", version);
        if (version == 0) {
            description.AddDebug("Version Info In Extended Information Block %d = 0 (0 = unused EIB)", n);
        } else if (version <= 6 || version == 255) {
            description.AddDebug("EIB contains valid information");
            const char* name = version == 255               ? Version255SpeedName
                               : kind == PlusKind::DvdPlusR ? PlusRSpeedNames[version - 1]
                                                            : PlusRwSpeedNames[version - 1];
            if (kind == PlusKind::DvdPlusR)
                description.AddDebug("***Detected speed : +R %s", name);
            else
                description.AddDebug("***Detected speed : +RW %s", name);
            speeds += std::string(" - ") + name + "x";
            description.AddRecordLine("%s%02d=%s", RecordKey::DiscRecordingSpeedPrefix, index++, name);
            if (!warned && strncasecmp(name, "EI", 2) == 0) {
                description.AddStatus("Unknown Write Speeds Have Been Detected (EIx)");
                description.AddStatus("An Upgrade Of 'Tavrel' Is Recommended");
                warned = true;
            }
        } else {
            description.AddStatus("Error : Unknown Version Info Found In Extended Information Block %d", n);
        }
    }
    description.SpeedLines = index - 1;
    description.AddRecordLine("%s=%d", RecordKey::DiscRecordingSpeedCount, description.SpeedLines);
    description.SetField(Field::RecordingSpeeds, speeds + "]");
}

} // namespace

DiscDescription DescribeAdipBlock(std::span<const std::uint8_t> bytes, std::uint32_t capacity) {
    Block block{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), block.size()), block.begin());
    DiscDescription description;
    description.Sheet = SheetId::Plus;
    const AdipFields fields = ParseAdipBlock(block);
    description.AddDebug("*** Disctype ADIP : %d", fields.Category);
    if (fields.Category != CategoryDvdPlusR && fields.Category != CategoryDvdPlusRw) {
        description.AddStatus("Unsupported Disc : A DVD+R Or DVD+RW Disc Is Required.");
        return description;
    }
    const PlusKind kind = fields.Category == CategoryDvdPlusR ? PlusKind::DvdPlusR : PlusKind::DvdPlusRw;
    DescribeCapacity(description, capacity);
    const DiscTypeTexts& texts = kind == PlusKind::DvdPlusRw     ? DvdPlusRwTexts
                                 : capacity > DualLayerThreshold ? DvdPlusRDlTexts
                                                                 : DvdPlusRTexts;
    description.SetField(Field::DiscType, texts.Label);
    std::string udi = texts.UdiPrefix;
    description.AddPasteText(texts.PasteLine);
    description.AddRecordLine("%s=%s", RecordKey::DiscType, texts.RecordValue);
    DescribeIds(description, fields, block, udi);
    DescribeRecordingSpeeds(description, kind, fields);
    description.SetField(Field::DiscIdentification, "[" + DisplayText(udi) + "]");
    description.AddRecordLine("%s=%s", RecordKey::UniqueDiscId, LineSafeText(udi).c_str());
    description.Identified = true;
    return description;
}

} // namespace tavrel

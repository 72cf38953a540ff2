// SPDX-License-Identifier: GPL-3.0-or-later
// The BD-R/-RE description: the first Disc Information unit to disc type, layers, IDs and identifier.
#include "decode/BdDescription.h"

#include "decode/CapacityText.h"
#include "decode/DiscTypeTexts.h"
#include "decode/ManufacturerName.h"
#include "drivelib/MmcCommands.h"
#include "protocol/RecordKeys.h"
#include "text/OutsideText.h"

#include <algorithm>
#include <cstdio>

namespace tavrel {

namespace RecordKey = protocol::RecordKey;

namespace {

constexpr DiscTypeTexts BdRTexts[] = {
    {"[BD-R]", "BD-R:", "", "BD-R"},
    {"[BD-R DL]", "BD-R-DL:", "", "BD-R-DL"},
    {"[BD-R TL]", "BD-R-TL:", "", "BD-R-TL"},
    {"[BD-R QL]", "BD-R-QL:", "", "BD-R-QL"},
};
constexpr DiscTypeTexts BdReTexts[] = {
    {"[BD-RE]", "BD-RE:", "", "BD-RE"},
    {"[BD-RE DL]", "BD-RE-DL:", "", "BD-RE-DL"},
    {"[BD-RE TL]", "BD-RE-TL:", "", "BD-RE-TL"},
};

// What a BD profile says the disc is; null for a profile that is not a BD one.
const char* ProfileKindName(std::uint16_t profile) {
    switch (profile) {
    case Mmc::ProfileBdRom:
        return "BD-ROM";
    case Mmc::ProfileBdRSequential:
    case Mmc::ProfileBdRRandom:
        return "BD-R";
    case Mmc::ProfileBdRe:
        return "BD-RE";
    default:
        return nullptr;
    }
}

bool IsText(const std::string& id) {
    return std::all_of(id.begin(), id.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// The identifier is built from the disc's own bytes; `udi` collects it without its brackets.
void DescribeIds(DiscDescription& description, const BdDiscInformation& info, std::string& udi) {
    if (!info.ManufacturerId.empty()) {
        description.SetField(Field::Manufacturer, "[" + DisplayText(info.ManufacturerId) + "]");
        udi += info.ManufacturerId;
        description.AddRecordLine("%s=%s", RecordKey::ManufacturerId, LineSafeText(info.ManufacturerId).c_str());
    } else {
        description.SetField(Field::Manufacturer, "[Not Present On Disc]");
        udi += "NO_ID_PRESENT";
        description.AddRecordLine("%s=NO_ID_PRESENT", RecordKey::ManufacturerId);
    }
    if (!info.MediaTypeId.empty()) {
        description.SetField(Field::MediaType, "[" + DisplayText(info.MediaTypeId) + "]");
        udi += "-" + info.MediaTypeId;
        description.AddRecordLine("%s=%s", RecordKey::MediaTypeId, LineSafeText(info.MediaTypeId).c_str());
    } else {
        description.SetField(Field::MediaType, "[Not Present On Disc]");
        udi += "-???";
        description.AddRecordLine("%s=???", RecordKey::MediaTypeId);
    }
    if (!IsText(info.ManufacturerId) || !IsText(info.MediaTypeId))
        description.AddStatus("** WARNING : Disc Information Holds IDs With Bytes That Are Not Text (Shown As Read)");
    char text[32];
    std::snprintf(text, sizeof text, "-%03d", info.ProductRevision);
    udi += text;
    std::snprintf(text, sizeof text, "[%03d]", info.ProductRevision);
    description.SetField(Field::ProductRevision, text);
    description.AddRecordLine("%s=%03d", RecordKey::ProductRevision, info.ProductRevision);
    description.AddRecordLine("%s=NOT_SUPPORTED_BY_THIS_DISC_TYPE", RecordKey::DiscApplicationCode);
    // The rated speeds lie in the private part of the unit: none is recorded.
    description.AddRecordLine("%s=0", RecordKey::DiscRecordingSpeedCount);
}

void DescribeManufacturerName(DiscDescription& description, const std::string& manufacturerId) {
    description.ManufacturerName = ManufacturerNameOf(MakerIdFamily::Bd, manufacturerId);
    description.SetField(Field::ManufacturerName,
                         description.ManufacturerName ? "[" + *description.ManufacturerName + "]" : NotAvailable);
}

} // namespace

const DiscTypeTexts* BdDiscTypeTexts(BdDiscKind kind, int layers) {
    if (layers < 1)
        return nullptr;
    if (kind == BdDiscKind::Recordable && layers <= int(std::size(BdRTexts)))
        return &BdRTexts[layers - 1];
    if (kind == BdDiscKind::Rewritable && layers <= int(std::size(BdReTexts)))
        return &BdReTexts[layers - 1];
    return nullptr;
}

DiscDescription DescribeBdDiscInformation(const BdDiscInformation& info, std::uint32_t capacity,
                                          std::uint16_t currentProfile) {
    DiscDescription description;
    description.Sheet = SheetId::Bd;
    description.AddDebug("*** Disc Type Identifier : %s", DisplayText(info.DiscTypeId).c_str());
    description.AddDebug("*** Disc Information Units : %d ; Recording Layers : %d ; Disc Class %d Version %d",
                         info.UnitCount, info.Layers, info.DiscClass, info.DiscVersion);
    const bool recordable = info.Kind == BdDiscKind::Recordable;
    if (!recordable && info.Kind != BdDiscKind::Rewritable) {
        description.AddStatus("ERROR : Disc Information Names No BD-R Or BD-RE Disc Type [%s]",
                              DisplayText(info.DiscTypeId).c_str());
        return description;
    }
    const DiscTypeTexts* texts = BdDiscTypeTexts(info.Kind, info.Layers);
    if (texts == nullptr) {
        description.AddStatus("ERROR : Disc Information Reports %d Recording Layers ; A %s Has 1 To %d", info.Layers,
                              recordable ? "BD-R" : "BD-RE", recordable ? 4 : 3);
        return description;
    }
    const char* diInName = recordable ? "BD-R" : "BD-RE";
    if (const char* profileName = ProfileKindName(currentProfile); profileName && std::string(profileName) != diInName)
        description.AddStatus("** WARNING : Drive Reports The Disc As %s (Profile %04Xh) ; Its Disc Information "
                              "Says %s",
                              profileName, unsigned(currentProfile), diInName);
    if (capacity == 0) {
        description.SetField(Field::DiscCapacity, "[Not Reported By Drive]");
        description.AddRecordLine("%s=NOT_REPORTED_BY_DRIVE", RecordKey::BlankDiscCapacity);
    } else {
        description.SetField(Field::DiscCapacity, FormatCapacity(capacity));
        description.AddRecordLine("%s=%u", RecordKey::BlankDiscCapacity, unsigned(capacity));
    }
    description.SetField(Field::DiscType, texts->Label);
    description.AddRecordLine("%s=%s", RecordKey::DiscType, texts->RecordValue);
    std::string udi = texts->UdiPrefix;
    DescribeIds(description, info, udi);
    description.SetField(Field::Layers,
                         info.Layers == 1 ? "[1 Layer]" : "[" + std::to_string(info.Layers) + " Layers]");
    description.Facts.Layers = info.Layers;
    DescribeManufacturerName(description, info.ManufacturerId);
    description.SetField(Field::DiscIdentification, "[" + DisplayText(udi) + "]");
    description.AddRecordLine("%s=%s", RecordKey::UniqueDiscId, LineSafeText(udi).c_str());
    description.Identified = true;
    return description;
}

} // namespace tavrel

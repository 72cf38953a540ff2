// SPDX-License-Identifier: GPL-3.0-or-later
// The result sheets' labels, the writer logos and the paste text, apart from any window.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

constexpr const char* NotAvailable = "[Not Available]";
constexpr const char* SpeedsRegardlessOfDrive = "[Disc Speeds Are Regardless Of Drive Capabilities]";

// Caption labels of the result sheets, 25 characters each so that values line up in the report.
namespace Caption {
constexpr const char* DiscIdentification = "Unique Disc Identifier : ";
constexpr const char* DiscType = "Disc Type :              ";
constexpr const char* Manufacturer = "Manufacturer ID :        ";
constexpr const char* MediaType = "Media Type ID :          ";
constexpr const char* ProductRevision = "Product Revision :       ";
constexpr const char* DiscApplicationCode = "Disc Application Code :  ";
constexpr const char* RecordingSpeeds = "Recording Speeds :       ";
constexpr const char* DiscCapacity = "Blank Disc Capacity :    ";
// The rows of the BD and CD sheets.
constexpr const char* Layers = "Recording Layers :       ";
constexpr const char* ManufacturerName = "Manufacturer Name :      ";
constexpr const char* DiscSubType = "Disc Sub-Type :          ";
constexpr const char* AtipLeadIn = "ATIP Lead-In Start :     ";
constexpr const char* AtipLeadOut = "ATIP Lead-Out Start :    ";
constexpr const char* Dye = "Recording Dye :          ";
static_assert(std::string_view(Layers).size() == 25 && std::string_view(ManufacturerName).size() == 25 &&
              std::string_view(DiscSubType).size() == 25 && std::string_view(AtipLeadIn).size() == 25 &&
              std::string_view(AtipLeadOut).size() == 25 && std::string_view(Dye).size() == 25);
} // namespace Caption

// One field of the result sheets: a stable key for programs (snake_case), its name in the
// command-line tool's JSON document, and its caption in the window and the report.
struct SheetField {
    const char* Key;
    const char* Name;
    const char* Caption;
};

namespace Field {
inline constexpr SheetField DiscIdentification{"unique_disc_id", "Unique Disc Identifier", Caption::DiscIdentification};
inline constexpr SheetField DiscType{"disc_type", "Disc Type", Caption::DiscType};
inline constexpr SheetField Manufacturer{"manufacturer_id", "Manufacturer ID", Caption::Manufacturer};
inline constexpr SheetField MediaType{"media_type_id", "Media Type ID", Caption::MediaType};
inline constexpr SheetField ProductRevision{"product_revision", "Product Revision", Caption::ProductRevision};
inline constexpr SheetField DiscApplicationCode{"disc_application_code", "Disc Application Code",
                                                Caption::DiscApplicationCode};
inline constexpr SheetField RecordingSpeeds{"recording_speeds", "Recording Speeds", Caption::RecordingSpeeds};
inline constexpr SheetField DiscCapacity{"blank_disc_capacity", "Blank Disc Capacity", Caption::DiscCapacity};
inline constexpr SheetField Layers{"layers", "Recording Layers", Caption::Layers};
inline constexpr SheetField ManufacturerName{"manufacturer_name", "Manufacturer Name", Caption::ManufacturerName};
inline constexpr SheetField DiscSubType{"disc_sub_type", "Disc Sub-Type", Caption::DiscSubType};
inline constexpr SheetField AtipLeadIn{"atip_lead_in", "ATIP Lead-In Start", Caption::AtipLeadIn};
inline constexpr SheetField AtipLeadOut{"atip_lead_out", "ATIP Lead-Out Start", Caption::AtipLeadOut};
inline constexpr SheetField Dye{"dye", "Recording Dye", Caption::Dye};
} // namespace Field

// Value labels of the DVD+R/+RW sheet (P_ labels).
struct PlusSheetValues {
    std::string DiscIdentification = NotAvailable;
    std::string DiscType = NotAvailable;
    std::string Manufacturer = NotAvailable;
    std::string MediaType = NotAvailable;
    std::string ProductRevision = NotAvailable;
    std::string DiscApplicationCode = NotAvailable;
    std::string RecordingSpeeds = SpeedsRegardlessOfDrive;
    std::string DiscCapacity = NotAvailable;
};

// Value labels of the DVD-R/-RW sheet (M_ labels).
struct MinusSheetValues {
    std::string DiscIdentification = NotAvailable;
    std::string DiscType = NotAvailable;
    std::string Manufacturer = NotAvailable;
    std::string DiscApplicationCode = NotAvailable;
    std::string RecordingSpeeds = SpeedsRegardlessOfDrive;
    std::string DiscCapacity = NotAvailable;
};

// Value labels of the BD-R/-RE sheet (B_ labels).
struct BdSheetValues {
    std::string DiscIdentification = NotAvailable;
    std::string DiscType = NotAvailable;
    std::string Manufacturer = NotAvailable;
    std::string MediaType = NotAvailable;
    std::string ProductRevision = NotAvailable;
    std::string Layers = NotAvailable;
    std::string DiscCapacity = NotAvailable;
    std::string ManufacturerName = NotAvailable;
};

// Value labels of the CD-R/-RW sheet (C_ labels).
struct CdSheetValues {
    std::string DiscIdentification = NotAvailable;
    std::string DiscType = NotAvailable;
    std::string DiscSubType = NotAvailable;
    std::string AtipLeadIn = NotAvailable;
    std::string AtipLeadOut = NotAvailable;
    std::string Dye = NotAvailable;
    std::string DiscCapacity = NotAvailable;
    std::string ManufacturerName = NotAvailable;
};

enum class SheetId { Plus, Minus, Bd, Cd };

// Typed values of the BD and CD identifications that the record carries only inside other lines (the
// layer count in the disc type) or not at all; for the JSON document. Empty where they do not apply.
struct DiscFacts {
    std::optional<int> Layers;
    std::optional<std::string> AtipLeadIn;  // "97:24:01"
    std::optional<std::string> AtipLeadOut; // "79:59:74"
    std::optional<std::string> Dye;         // "cyanine_or_azo", "phthalocyanine", "phase_change"
    bool operator==(const DiscFacts&) const = default;
};

// One row of a sheet: its field and value, in display order.
struct SheetRow {
    const SheetField* Field;
    const std::string* Value;
};

// One write speed the drive reported, as listed in the drive capabilities window.
struct DriveSpeed {
    enum class Source { GetPerformance, ModeSense } From = Source::GetPerformance;
    int Number = 0; // 1-based descriptor number
    std::uint32_t Kbps = 0;
    double Multiple = 0.0;
    std::string Rotation;
    bool Valid = false;
};

// The result of the last identification as the window shows it.
struct ResultSheets {
    PlusSheetValues Plus;
    MinusSheetValues Minus;
    BdSheetValues Bd;
    CdSheetValues Cd;
    DiscFacts Facts;
    SheetId Active = SheetId::Plus;
    std::vector<std::string> PasteLines; // the outside-site paste text
    std::vector<DriveSpeed> DriveSpeeds;
    // The company the active sheet's manufacturer ID names (from the maker table; UTF-8, no control
    // characters); nothing for an unknown ID. Shown beside the ID, never in the report or the record.
    std::optional<std::string> ManufacturerName;

    // The value labels back to their reset texts; the facts, the paste text, the speeds and the name emptied.
    void Reset();
    // The rows of a sheet below its identifier row, in display order.
    std::vector<SheetRow> ValueRows(SheetId sheet) const;
    // Every row of a sheet: the identifier row, then the value rows.
    std::vector<SheetRow> FieldRows(SheetId sheet) const;
    const std::string& Identification(SheetId sheet) const;
    // The value label of a field on a sheet; null when the sheet has no such row.
    std::string* Value(SheetId sheet, const SheetField& field);
};

// The logos above the "Identify" button, chosen by the selected drive's write flags.
struct WriterLogos {
    bool PlusR = false;
    bool PlusRW = false;
    bool Minus = false; // both minus logos
};

} // namespace tavrel

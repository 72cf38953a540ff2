// The result sheets' labels, the writer logos and the paste text, apart from any window.
#pragma once
#include <array>
#include <cstdint>
#include <string>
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
} // namespace Caption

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

enum class SheetId { Plus, Minus };

// One row of a sheet: caption and value, in display order.
struct SheetRow {
    const char* Caption;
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
    SheetId Active = SheetId::Plus;
    std::vector<std::string> PasteLines; // the outside-site paste text
    std::vector<DriveSpeed> DriveSpeeds;

    // The value labels back to their reset texts; the paste text and the speeds emptied.
    void Reset();
    // The rows of a sheet below its identifier row, in display order.
    std::vector<SheetRow> ValueRows(SheetId sheet) const;
    const std::string& Identification(SheetId sheet) const;
};

// The logos above the "Identify" button, chosen by the selected drive's write flags.
struct WriterLogos {
    bool PlusR = false;
    bool PlusRW = false;
    bool Minus = false; // both minus logos
};

} // namespace tavrel

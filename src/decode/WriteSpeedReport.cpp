#include "decode/WriteSpeedReport.h"

#include "decode/NominalSpeedTable.h"
#include "drivelib/ByteOrder.h"
#include "drivelib/OutsideText.h"

#include <algorithm>

namespace tavrel {

namespace {

// GET PERFORMANCE reply: 8-byte header, 16-byte descriptors; byte 0 bits 3-4 WRC, bytes 12-15 speed.
constexpr std::size_t PerformanceHeader = 8;
constexpr std::size_t PerformanceDescriptorSize = 16;
constexpr std::size_t PerformanceWrc = 0;
constexpr std::size_t PerformanceWriteSpeed = 12;
constexpr int PerformanceMaxDescriptors = 20;

// MODE SENSE reply: the page from byte 8, the descriptor count at 38-39, 4-byte descriptors from 40
// (byte 1 bits 0-2 rotation control, bytes 2-3 speed).
constexpr std::size_t ModePageCode = 8;
constexpr std::size_t ModeDescriptorCount = 38;
constexpr std::size_t ModeDescriptors = 40;
constexpr std::size_t ModeDescriptorSize = 4;
constexpr std::uint32_t ModeMaxDescriptors = 20;
constexpr std::size_t SelectedDriveTextLimit = 50;

bool ListPerformanceDescriptors(DecodeContext& context) {
    LogOutput& log = context.Log;
    log.PrintDevice("** INFO : GET PERFORMANCE Write Speed Descriptor(s)");
    std::array<std::uint8_t, Mmc::PerformanceReplyLength> reply{};
    bool anyInvalid = false;
    bool seen = false;
    if (context.Drive.GetPerformanceWriteSpeeds(reply.data()) == StatusComplete) {
        for (int i = 0; i < PerformanceMaxDescriptors; ++i) {
            const std::size_t at = PerformanceHeader + std::size_t(i) * PerformanceDescriptorSize;
            const std::uint32_t speed = BigEndian32(reply, at + PerformanceWriteSpeed);
            if (speed == 0)
                break;
            seen = true;
            const std::uint8_t wrc = (ByteAt(reply, at + PerformanceWrc) >> 3) & 0x03;
            anyInvalid = DescriptorLine(context, DriveSpeed::Source::GetPerformance, i, speed, wrc) || anyInvalid;
        }
    }
    context.Record.AddDataLine("DRIVE_SPEED_DESC_COUNT=%d", context.Listing.RecordIndex - 1);
    if (!seen)
        log.PrintDevice("** WARNING : Drive Did Not Report Any Write Speed Descriptors");
    return anyInvalid;
}

bool ListModeSenseDescriptors(DecodeContext& context) {
    LogOutput& log = context.Log;
    log.PrintDevice("** INFO : MODE SENSE Write Speed Descriptor(s) [Legacy Command]");
    std::array<std::uint8_t, Mmc::ModeSenseReplyLength> reply{};
    bool anyInvalid = false;
    bool seen = false;
    if (context.Drive.ModeSenseCapabilities(reply.data()) == StatusComplete &&
        ByteAt(reply, ModePageCode) == Mmc::CapabilitiesPage) {
        const std::uint32_t count = BigEndian16(reply, ModeDescriptorCount);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i == ModeMaxDescriptors) {
                log.PrintDevice("** WARNING : Too Many Descriptors Found. Aborting...");
                break;
            }
            const std::size_t at = ModeDescriptors + i * ModeDescriptorSize;
            seen = true;
            const std::uint8_t rotation = ByteAt(reply, at + 1) & 0x07;
            const std::uint32_t speed = BigEndian16(reply, at + 2);
            anyInvalid = DescriptorLine(context, DriveSpeed::Source::ModeSense, int(i), speed, rotation) || anyInvalid;
        }
    }
    if (!seen)
        log.PrintDevice("** WARNING : Drive Did Not Report Any Write Speed Descriptors");
    return anyInvalid;
}

// The drive list item without its bracketed drive name: from two characters after the first "]".
std::string DriveTextWithoutLetter(const std::string& item) {
    const std::size_t bracket = item.find(']');
    if (bracket == std::string::npos)
        return item;
    const std::size_t start = std::min(item.size(), bracket + 2);
    return Utf8Prefix(std::string_view(item).substr(start), SelectedDriveTextLimit);
}

} // namespace

const char* RotationText(std::uint8_t rotation) {
    switch (rotation) {
    case 0:
        return "[CLV/Non-Pure CAV]";
    case 1:
        return "[Pure CAV]";
    default:
        return "[Unknown]";
    }
}

bool DescriptorLine(DecodeContext& context, DriveSpeed::Source source, int index, std::uint32_t kbps,
                    std::uint8_t rotation) {
    float multiple = float(kbps) * (1.0f / KbpsPerDvdSpeed);
    const char* suffix = "- [Invalid Entry]";
    bool valid = false;
    context.Log.StatusColour = Colour::Red;
    for (float nominal : NominalSpeedTable(context.DiscKind)) {
        // Compared in extended precision, with the tolerance held as a 32-bit float.
        const long double x = multiple;
        if (x >= (long double)nominal - (long double)SpeedTolerance &&
            x <= (long double)nominal + (long double)SpeedTolerance) {
            multiple = nominal;
            suffix = "";
            context.Log.StatusColour = Colour::Black;
            valid = true;
            break;
        }
    }
    context.Log.PrintDevice("Descriptor #%d = %5d KBPS (%.2fx) - %s %s", index + 1, int(kbps), double(multiple),
                            RotationText(rotation), suffix);
    if (valid && source == DriveSpeed::Source::GetPerformance)
        context.Record.AddDataLine("DRIVE_SPEED_DESC_%02d=%.1f", context.Listing.RecordIndex++, double(multiple));
    context.Log.StatusColour = Colour::Black;
    context.Sheets.DriveSpeeds.push_back({source, index + 1, kbps, double(multiple), RotationText(rotation), valid});
    return !valid;
}

void WriteSpeedReport(DecodeContext& context) {
    LogOutput& log = context.Log;
    context.Listing.RecordIndex = 1;
    log.PrintDevice("** INFO : An Empty Writable Disc Is Recommended For Accurate Results");
    log.PrintDevice("** INFO : %s", DriveTextWithoutLetter(context.SelectedDriveText).c_str());
    if (context.DiscKind == DiscKindPlus)
        log.PrintDevice("** INFO : %s", context.Sheets.Plus.DiscIdentification.c_str());
    else if (context.DiscKind == DiscKindMinus)
        log.PrintDevice("** INFO : %s", context.Sheets.Minus.DiscIdentification.c_str());
    else
        log.PrintDevice("** INFO : [Unknown Disc]");
    log.PrintDevice("** INFO : Write Speeds (Supported By This Drive On This Disc) Listed Below");
    log.PrintDevice("%s", "");

    if (ListPerformanceDescriptors(context))
        log.PrintDevice("** WARNING : Drive May Have Returned Incorrect Descriptors");
    log.PrintDevice("%s", "");
    if (ListModeSenseDescriptors(context))
        log.PrintDevice("** WARNING : Drive May Have Returned Incorrect Descriptors");
    log.ScrollToTop(LogWindowId::Device);
}

} // namespace tavrel

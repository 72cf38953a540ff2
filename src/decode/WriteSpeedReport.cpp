// SPDX-License-Identifier: GPL-3.0-or-later
// The drive's write speeds for the disc: GET PERFORMANCE and MODE SENSE page 2Ah.
#include "decode/WriteSpeedReport.h"

#include "protocol/RecordKeys.h"

#include "decode/NominalSpeedTable.h"
#include "drivelib/MmcReplies.h"
#include "text/OutsideText.h"

#include <algorithm>

namespace tavrel {

namespace RecordKey = protocol::RecordKey;

namespace {

constexpr std::size_t SelectedDriveTextLimit = 50;

bool ListPerformanceDescriptors(DecodeContext& context) {
    LogOutput& log = context.Log;
    log.PrintDevice("** INFO : GET PERFORMANCE Write Speed Descriptor(s)");
    std::array<std::uint8_t, Mmc::PerformanceReplyLength> reply{};
    bool anyInvalid = false;
    bool seen = false;
    if (context.Drive.GetPerformanceWriteSpeeds(reply.data()) == StatusComplete) {
        const std::vector<SpeedDescriptor> descriptors = ParsePerformanceDescriptors(reply);
        for (std::size_t i = 0; i < descriptors.size(); ++i) {
            seen = true;
            anyInvalid = DescriptorLine(context, DriveSpeed::Source::GetPerformance, int(i), descriptors[i].Kbps,
                                        descriptors[i].Rotation) ||
                         anyInvalid;
        }
    }
    context.Record.AddDataLine("%s=%d", RecordKey::DriveSpeedCount, context.Listing.RecordIndex - 1);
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
    if (context.Drive.ModeSenseCapabilities(reply.data()) == StatusComplete) {
        const ModePageSpeeds page = ParseModePageSpeeds(reply);
        for (std::size_t i = 0; i < page.Descriptors.size(); ++i) {
            seen = true;
            anyInvalid = DescriptorLine(context, DriveSpeed::Source::ModeSense, int(i), page.Descriptors[i].Kbps,
                                        page.Descriptors[i].Rotation) ||
                         anyInvalid;
        }
        if (page.TooMany)
            log.PrintDevice("** WARNING : Too Many Descriptors Found. Aborting...");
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
    float multiple = float(kbps) * (1.0f / KbpsPerSpeed(context.DiscKind));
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
        context.Record.AddDataLine("%s%02d=%.1f", RecordKey::DriveSpeedPrefix, context.Listing.RecordIndex++,
                                   double(multiple));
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
    else if (context.DiscKind == DiscKindBd)
        log.PrintDevice("** INFO : %s", context.Sheets.Bd.DiscIdentification.c_str());
    else if (context.DiscKind == DiscKindCd)
        log.PrintDevice("** INFO : %s", context.Sheets.Cd.DiscIdentification.c_str());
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

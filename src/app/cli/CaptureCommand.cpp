#include "app/cli/CaptureCommand.h"

#include "drivelib/MmcCommands.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <ostream>

namespace tavrel::cli {

using nlohmann::ordered_json;

namespace {

constexpr std::size_t HexBytesPerLine = 16;

ordered_json HexLines(const std::uint8_t* bytes, std::size_t length) {
    ordered_json lines = ordered_json::array();
    for (std::size_t offset = 0; offset < length; offset += HexBytesPerLine) {
        std::string line;
        char hex[4];
        for (std::size_t i = offset; i < offset + HexBytesPerLine && i < length; ++i) {
            std::snprintf(hex, sizeof hex, i == offset ? "%02X" : " %02X", bytes[i]);
            line += hex;
        }
        lines.push_back(line);
    }
    return lines;
}

ordered_json SenseText(const CommandOutcome& outcome) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X/%02X/%02X", outcome.SenseKey, outcome.Asc, outcome.Ascq);
    return text;
}

// The answer to one command: its data, or the sense it was refused with.
ordered_json Answer(CommandSet& drive, const std::function<std::uint8_t(std::uint8_t*)>& send, std::size_t length) {
    std::array<std::uint8_t, Mmc::MediaCodeBufferSize> buffer{};
    if (send(buffer.data()) == StatusComplete)
        return {{"hex", HexLines(buffer.data(), length)}};
    return {{"sense", SenseText(drive.LastOutcome())}};
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

// Waits for the disc as an identification does: a first test, then one a second for 12 seconds.
bool WaitForDisc(CliEnvironment& environment, CommandSet& drive) {
    if (drive.TestUnitReady() == StatusComplete)
        return true;
    for (int tick = 0; tick < PollDiscTicks && !drive.LastOutcome().MediumNotPresent(); ++tick) {
        environment.TimeSource.Sleep(PollDiscIntervalMs);
        if (drive.TestUnitReady() == StatusComplete)
            return true;
    }
    return false;
}

ordered_json CaptureDrive(CliEnvironment& environment, CommandSet& drive, const DeviceEntry& device) {
    ordered_json raw = ordered_json::object();
    raw["12"] = Answer(
        drive, [&](std::uint8_t* b) { return drive.Inquiry(b); }, Mmc::InquiryDriveLength);
    for (std::uint8_t feature : {Mmc::FeatureDvdPlusR, Mmc::FeatureDvdPlusRw, Mmc::FeatureDvdMinusRw}) {
        char key[8];
        std::snprintf(key, sizeof key, "46-%02X", feature);
        raw[key] = Answer(
            drive, [&](std::uint8_t* b) { return drive.GetConfiguration(feature, b); }, Mmc::FeatureReplyLength);
    }
    const bool ready = WaitForDisc(environment, drive);
    if (!ready)
        raw["00"] = {{"sense", SenseText(drive.LastOutcome())}};
    for (std::uint8_t format : {Mmc::FormatAdip, Mmc::FormatPhysical, Mmc::FormatPrerecorded}) {
        char key[8];
        std::snprintf(key, sizeof key, "AD-%02X", format);
        raw[key] = Answer(
            drive, [&](std::uint8_t* b) { return drive.ReadDvdStructure(format, b, Mmc::StructureFullLength); },
            Mmc::StructureFullLength);
    }
    raw["AC"] = Answer(
        drive, [&](std::uint8_t* b) { return drive.GetPerformanceWriteSpeeds(b); }, Mmc::PerformanceReplyLength);
    raw["5A"] = Answer(
        drive, [&](std::uint8_t* b) { return drive.ModeSenseCapabilities(b); }, Mmc::ModeSenseReplyLength);

    ordered_json profile;
    profile["description"] = "Captured from " + device.VendorId + " " + device.ProductId + " (" + device.DriveLetter +
                             ") on " + Today() + " by tavrel-cli";
    profile["drive"] = {{"vendor", device.VendorId}, {"product", device.ProductId}, {"peripheralType", 5}};
    profile["raw"] = raw;
    return profile;
}

} // namespace

int RunCapture(CliEnvironment& environment, const std::string& file, int driveNumber, bool trace) {
    const bool toStdout = file == "-";
    SessionOptions options;
    options.Trace = trace;
    options.StatusToErr = toStdout; // standard output holds the profile
    CliSession session(environment, options);
    session.Start();
    // The listed writers first; a drive the list leaves out is reached by its place in the library.
    std::int32_t id = 0;
    if (driveNumber <= session.WriterCount())
        id = session.State.DriveTable[std::size_t(driveNumber - 1)].LibraryId;
    else if (session.WriterCount() == 0 && driveNumber <= session.Drive->GetDeviceCount())
        id = driveNumber;
    if (id == 0 || !session.Drive->SelectDevice(id)) {
        environment.Err << "tavrel-cli: there is no drive " << driveNumber << " to capture.\n";
        return ExitNoSupportedDrive;
    }
    const ordered_json profile = CaptureDrive(environment, *session.Drive, *session.Drive->Device(id));
    const std::string text = profile.dump(2, ' ', false, ordered_json::error_handler_t::replace) + '\n';
    if (toStdout) {
        environment.Out << text;
        return ExitIdentified;
    }
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        const int error = errno;
        environment.Err << "tavrel-cli: the profile could not be written to " << file;
        if (error != 0)
            environment.Err << ": " << std::strerror(error);
        environment.Err << ".\n";
        return ExitNotCompleted;
    }
    if (!environment.Style.Quiet)
        environment.Out << "Profile written to " << file << '\n';
    return ExitIdentified;
}

} // namespace tavrel::cli

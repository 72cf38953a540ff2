// SPDX-License-Identifier: GPL-3.0-or-later
// "tavrel-cli capture": records a real drive's answers as an emulator profile.
#include "app/cli/CaptureCommand.h"

#include "drivelib/MmcCommands.h"
#include "drivelib/Platform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <ostream>
#include <vector>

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

// Commands whose device call failed or timed out: the drive never answered them.
struct TransportFailures {
    std::vector<std::string> Lines;

    // The failure of the last command, when it was one of the transport.
    bool Note(CommandSet& drive, const std::string& key) {
        if (!drive.LastCommandFailedInTransport())
            return false;
        const DeviceEntry* device = drive.Device(drive.GetCurrentDevice());
        const std::string why = device == nullptr || device->TimedOut ? std::string("the command timed out")
                                                                      : Tools::SystemErrorWords(device->SystemError);
        Lines.push_back(key + " (" + Tools::OpcodeName(device ? device->Request.Opcode() : 0) + "): " + why);
        return true;
    }
};

// The answer to one command: its data, or the sense it was refused with; nothing when the command failed
// at the transport level (the profile then leaves the command to the emulator's own answer).
void Answer(ordered_json& raw, const std::string& key, CommandSet& drive,
            const std::function<std::uint8_t(std::uint8_t*)>& send, std::size_t length, TransportFailures& failures) {
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(length, Mmc::MediaCodeBufferSize));
    if (send(buffer.data()) == StatusComplete)
        raw[key] = {{"hex", HexLines(buffer.data(), length)}};
    else if (!failures.Note(drive, key))
        raw[key] = {{"sense", SenseText(drive.LastOutcome())}};
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    LocalTime(now, local);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

// Waits for the disc as an identification does: a first test, then one a second for 12 seconds.
bool WaitForDisc(CliEnvironment& environment, CommandSet& drive) {
    if (drive.TestUnitReady() == StatusComplete)
        return true;
    for (int tick = 0;
         tick < PollDiscTicks && !drive.LastOutcome().MediumNotPresent() && !drive.LastCommandFailedInTransport();
         ++tick) {
        environment.TimeSource.Sleep(PollDiscIntervalMs);
        if (drive.TestUnitReady() == StatusComplete)
            return true;
    }
    return false;
}

ordered_json CaptureDrive(CliEnvironment& environment, CommandSet& drive, const DeviceEntry& device,
                          TransportFailures& failures) {
    ordered_json raw = ordered_json::object();
    Answer(
        raw, "12", drive, [&](std::uint8_t* b) { return drive.Inquiry(b); }, Mmc::InquiryDriveLength, failures);
    for (std::uint8_t feature :
         {Mmc::FeatureDvdPlusR, Mmc::FeatureDvdPlusRw, Mmc::FeatureDvdMinusRw, Mmc::FeatureBdRead}) {
        char key[8];
        std::snprintf(key, sizeof key, "46-%02X", feature);
        Answer(
            raw, key, drive, [&](std::uint8_t* b) { return drive.GetConfiguration(feature, b); },
            Mmc::FeatureReplyLength, failures);
    }
    const bool ready = WaitForDisc(environment, drive);
    if (!ready && !failures.Note(drive, "00"))
        raw["00"] = {{"sense", SenseText(drive.LastOutcome())}};
    for (std::uint8_t format : {Mmc::FormatAdip, Mmc::FormatPhysical, Mmc::FormatPrerecorded}) {
        char key[8];
        std::snprintf(key, sizeof key, "AD-%02X", format);
        Answer(
            raw, key, drive,
            [&](std::uint8_t* b) { return drive.ReadDvdStructure(format, b, Mmc::StructureFullLength); },
            Mmc::StructureFullLength, failures);
    }
    // The BD and CD-R/-RW paths: Disc Information, blank capacity, ATIP.
    Answer(
        raw, "AD-BD-00", drive, [&](std::uint8_t* b) { return drive.ReadBdDiscInformation(b); },
        Mmc::BdDiscInformationLength, failures);
    Answer(
        raw, "23", drive, [&](std::uint8_t* b) { return drive.ReadFormatCapacities(b); },
        Mmc::FormatCapacitiesReplyLength, failures);
    Answer(
        raw, "52", drive, [&](std::uint8_t* b) { return drive.ReadTrackInformation(b); },
        Mmc::TrackInformationReplyLength, failures);
    Answer(
        raw, "43-04", drive, [&](std::uint8_t* b) { return drive.ReadAtip(b); }, Mmc::AtipReplyLength, failures);
    Answer(
        raw, "AC", drive, [&](std::uint8_t* b) { return drive.GetPerformanceWriteSpeeds(b); },
        Mmc::PerformanceReplyLength, failures);
    Answer(
        raw, "5A", drive, [&](std::uint8_t* b) { return drive.ModeSenseCapabilities(b); }, Mmc::ModeSenseReplyLength,
        failures);

    ordered_json profile;
    profile["description"] = "Captured from " + device.VendorId + " " + device.ProductId + " (" + device.DriveLetter +
                             ") on " + Today() + " by tavrel-cli";
    profile["drive"] = {{"vendor", device.VendorId}, {"product", device.ProductId}, {"peripheralType", 5}};
    profile["raw"] = raw;
    return profile;
}

// The commands that failed at the transport level, and what the written profile then holds.
int ReportTransportFailures(CliEnvironment& environment, const TransportFailures& failures, const std::string& where) {
    if (failures.Lines.empty())
        return ExitIdentified;
    for (const std::string& line : failures.Lines)
        environment.Err << "tavrel-cli: " << line << '\n';
    const std::size_t count = failures.Lines.size();
    environment.Err << "tavrel-cli: the drive could not be read: " << count << (count == 1 ? " command" : " commands")
                    << " failed at the transport level; the profile written to " << where
                    << " holds only the answers the drive gave.\n";
    return ExitDriveError;
}

} // namespace

int RunCapture(CliEnvironment& environment, const std::string& file, int driveNumber, const SessionOptions& options) {
    const bool toStdout = file == "-";
    CliSession session(environment, options);
    session.Start();
    // The listed writers first; a drive the list leaves out is reached by its place in the library.
    std::int32_t id = 0;
    if (driveNumber <= session.WriterCount())
        id = session.State.DriveTable[std::size_t(driveNumber - 1)].LibraryId;
    else if (session.WriterCount() == 0 && driveNumber <= session.Drive->GetDeviceCount())
        id = driveNumber;
    if (id == 0 || !session.Drive->SelectDevice(id)) {
        environment.Err << "tavrel-cli: there is no drive " << driveNumber << " to capture";
        if (session.Drive->GetDeviceCount() == 0)
            environment.Err << ": " << session.NoWriterCause();
        environment.Err << ".\n";
        return ExitNoSupportedDrive;
    }
    TransportFailures failures;
    const ordered_json profile = CaptureDrive(environment, *session.Drive, *session.Drive->Device(id), failures);
    const std::string text = profile.dump(2, ' ', false, ordered_json::error_handler_t::replace) + '\n';
    if (toStdout) {
        environment.Out << text;
        return ReportTransportFailures(environment, failures, "standard output");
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
    if (!failures.Lines.empty())
        return ReportTransportFailures(environment, failures, file);
    if (!environment.Style.Quiet)
        environment.Err << "Profile written to " << file << '\n';
    return ExitIdentified;
}

} // namespace tavrel::cli

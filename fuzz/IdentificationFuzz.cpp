// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary drive replies and drive texts through the whole identification: the family decision,
// the DVD, BD and CD decoders, the listing, the paste text and the speed report. Every byte pattern must
// decode without a crash or undefined behaviour, and no record line, log line (status, drive capabilities,
// block, debug), drive list item or label may carry a control byte.
#include "app/core/DriveList.h"
#include "app/core/IdentificationRun.h"
#include "drivelib/emulator/EmulatorBackend.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

class NullClock final : public tavrel::Clock {
public:
    std::uint32_t TickCount() override { return 0; }
    void Sleep(std::uint32_t) override {}
};

class MemorySettings final : public tavrel::SettingsAccess {
public:
    std::string ReadSetting(const std::string& name) override { return values_[name]; }
    bool WriteSetting(const std::string& name, const std::string& text) override {
        values_[name] = text;
        return true;
    }
    std::string CreateGuidString() override { return "{00000000-0000-0000-0000-000000000000}"; }

private:
    std::map<std::string, std::string> values_;
};

// Takes the next `size` bytes of the input (fewer when it runs out).
std::vector<std::uint8_t> Take(const std::uint8_t*& data, std::size_t& size, std::size_t wanted) {
    const std::size_t count = std::min(size, wanted);
    std::vector<std::uint8_t> bytes(data, data + count);
    data += count;
    size -= count;
    return bytes;
}

std::string TakeText(const std::uint8_t*& data, std::size_t& size, std::size_t wanted) {
    const std::vector<std::uint8_t> bytes = Take(data, size, wanted);
    return std::string(bytes.begin(), bytes.end());
}

// Stops the run with the offending line (its bytes outside 20h-7Eh as \xNN) when it carries a control
// byte (00h-1Fh, 7Fh).
void ExpectNoControlByte(const char* where, const std::string& line) {
    bool control = false;
    std::string shown;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        control = control || byte < 0x20 || byte == 0x7F;
        if (byte < 0x20 || byte >= 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    if (control) {
        std::fprintf(stderr, "control byte in a %s line: [%s]\n", where, shown.c_str());
        std::abort();
    }
}

void ExpectNoControlBytes(const tavrel::MainState& state) {
    if (state.Submission) {
        for (const std::string& line : state.Submission->Record.Lines())
            ExpectNoControlByte("record", line);
        for (const std::string* label : {&state.Submission->DiscLabel, &state.Submission->DriveLabel,
                                         &state.Submission->FirmwareLabel, &state.Submission->StatusLabel})
            ExpectNoControlByte("label", *label);
    }
    for (const auto window : {tavrel::LogWindowId::Status, tavrel::LogWindowId::Device, tavrel::LogWindowId::MediaBlock,
                              tavrel::LogWindowId::Debug, tavrel::LogWindowId::ExecLog})
        for (const std::string& line : state.Log.Window(window).Texts())
            ExpectNoControlByte("log window", line);
    for (const std::string& item : state.DriveItems)
        ExpectNoControlByte("drive list", item);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t choices = data[0];
    const std::uint8_t lengthByte = data[1];
    data += 2;
    size -= 2;

    tavrel::DriveProfile profile;
    profile.Features[0x2B] = {(choices & 1) != 0, true};
    profile.Features[0x2A] = {(choices & 2) != 0, true};
    profile.Features[0x2F] = {false, true};
    const std::uint8_t format = (choices & 4) ? 0x11 : 0x00;
    profile.Raw[(choices & 8) ? "AD-0E" : (format == 0x11 ? "AD-11" : "AD-00")] = {Take(data, size, 300), {}};
    if (choices & 16)
        profile.Raw["AD-11"] = {{}, tavrel::SenseTriple{5, 0x24, 0}};
    if (lengthByte & 128) {
        // A BD or a CD-R/-RW: the DVD paths find nothing, the Disc Information or the ATIP is outside data.
        profile.Features[0x2B].Current = false;
        profile.Features[0x2A].Current = false;
        profile.Raw["AD-0E"] = {{}, tavrel::SenseTriple{5, 0x30, 0x02}};
        profile.CurrentProfile = (lengthByte & 1) ? 0x0041 : ((lengthByte & 2) ? 0x000A : 0x0009);
        profile.Features[0x40] = {(lengthByte & 4) != 0, false};
        profile.Raw["AD-BD-00"] = {Take(data, size, std::size_t(lengthByte) * 17), {}};
        profile.Raw["43-04"] = {Take(data, size, 28), {}};
        profile.Raw["23"] = {Take(data, size, 12), {}};
        profile.Raw["52"] = {Take(data, size, 24), {}};
    }
    profile.Raw["AC"] = {Take(data, size, std::size_t(lengthByte) * 2), {}};
    profile.Raw["5A"] = {Take(data, size, 120), {}};
    if (choices & 128) { // the drive's own texts from the input too (INQUIRY bytes 8-35)
        profile.Vendor = TakeText(data, size, 8);
        profile.Product = TakeText(data, size, 16);
        profile.Revision = TakeText(data, size, 4);
    }

    NullClock clock;
    MemorySettings settings;
    tavrel::MainState state;
    state.Options.DiscardHeader = (choices & 32) != 0;
    state.Options.ReduceTransferLength = (choices & 64) != 0;
    tavrel::DriveCommands drive(
        std::make_unique<tavrel::EmulatorBackend>(std::vector<tavrel::DriveProfile>{profile}, clock), clock);
    drive.SetOutput(&state);
    drive.SetOptions(&state.Options);
    tavrel::IdentificationRun run(state, drive, settings);
    tavrel::DriveList drives(state, drive, run);
    drives.PopulateDriveList();
    run.ADIP_ButtonClick();
    while (run.PollDiscTimerEnabled())
        run.PollDiscTimerTimer();
    ExpectNoControlBytes(state);
    return 0;
}

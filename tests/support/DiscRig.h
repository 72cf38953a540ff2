#pragma once
// The identification core on emulated drives: the main window's state, the library, the run and the
// drive list, with a clock that never waits and settings in memory.
#include "app/core/DriveList.h"
#include "app/core/IdentificationRun.h"
#include "drivelib/emulator/EmulatorBackend.h"
#include "support/FakeClock.h"
#include "support/FakeSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace tavrel::test {

inline DriveProfile ProfileFromJson(const std::string& json, const std::string& name = "test") {
    ProfileLoad load = ParseDriveProfile(json, name);
    EXPECT_TRUE(load.Profile) << load.Error;
    return load.Profile.value_or(DriveProfile{});
}

inline DriveProfile ShippedProfile(const std::string& name) {
    ProfileLoad load = LoadDriveProfile(name, {TAVREL_TEST_PROFILE_DIR});
    EXPECT_TRUE(load.Profile) << load.Error;
    return load.Profile.value_or(DriveProfile{});
}

// Hex text of a 256-byte block with the given bytes set.
inline std::string BlockHex(const std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>>& bytes) {
    std::vector<std::uint8_t> block(256, 0);
    for (const auto& [offset, values] : bytes)
        for (std::size_t i = 0; i < values.size() && offset + i < block.size(); ++i)
            block[offset + i] = values[i];
    std::string hex;
    char text[4];
    for (std::uint8_t byte : block) {
        std::snprintf(text, sizeof text, "%02X ", byte);
        hex += text;
    }
    return hex;
}

struct DiscRig {
    FakeClock Clock;
    FakeSettings Settings;
    MainState State;
    std::unique_ptr<DriveCommands> Drive;
    std::unique_ptr<IdentificationRun> Run;
    std::unique_ptr<DriveList> Drives;

    explicit DiscRig(std::vector<DriveProfile> profiles) {
        State.InstallationID = "{11111111-2222-3333-4444-555555555555}";
        State.Log.TimeOfDay = [] { return std::string("12:34:56"); };
        Drive = std::make_unique<DriveCommands>(std::make_unique<EmulatorBackend>(std::move(profiles), Clock), Clock);
        Drive->SetOutput(&State);
        Drive->SetOptions(&State.Options);
        Run = std::make_unique<IdentificationRun>(State, *Drive, Settings);
        Drives = std::make_unique<DriveList>(State, *Drive, *Run);
        Drives->PopulateDriveList();
    }
    explicit DiscRig(const DriveProfile& profile) : DiscRig(std::vector<DriveProfile>{profile}) {}

    // Presses "Identify" and ticks the wait until it ends; returns the ticks it took.
    int Identify() {
        Run->ADIP_ButtonClick();
        int ticks = 0;
        while (Run->PollDiscTimerEnabled() && ticks < 100) {
            Clock.Sleep(PollDiscIntervalMs);
            Run->PollDiscTimerTimer();
            ++ticks;
        }
        return ticks;
    }

    const std::vector<std::string>& Record() const { return State.Submission->Record.Lines(); }
    std::vector<std::string> Status() const { return State.Log.Window(LogWindowId::Status).Texts(); }
    std::vector<std::string> Window(LogWindowId id) const { return State.Log.Window(id).Texts(); }
    // Record lines from the first one with `key` on.
    std::vector<std::string> RecordFrom(const std::string& key) const {
        const auto& lines = Record();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(key + "=", 0) == 0)
                return std::vector<std::string>(lines.begin() + long(i), lines.end());
        return {};
    }
    bool StatusHas(const std::string& text) const {
        for (const std::string& line : Status())
            if (line == text)
                return true;
        return false;
    }
    int StatusCount(const std::string& text) const {
        int count = 0;
        for (const std::string& line : Status())
            count += line == text ? 1 : 0;
        return count;
    }
};

// Compares lines with a golden file and names the first difference.
inline void ExpectGolden(const std::vector<std::string>& lines, const std::string& goldenName) {
    const std::string path = std::string(TAVREL_TEST_DATA_DIR) + "/golden/" + goldenName;
    if (std::getenv("TAVREL_UPDATE_GOLDEN")) { // rewrites the golden file: on purpose only
        std::ofstream out(path);
        out << "# " << goldenName << ": written with TAVREL_UPDATE_GOLDEN set; say here what it shows\n";
        for (const std::string& line : lines)
            out << line << '\n';
    }
    std::ifstream file(path);
    ASSERT_TRUE(file) << "missing golden file " << path;
    std::vector<std::string> expected;
    std::string line;
    while (std::getline(file, line))
        if (line.rfind("#", 0) != 0)
            expected.push_back(line);
    for (std::size_t i = 0; i < std::max(lines.size(), expected.size()); ++i) {
        const std::string actual = i < lines.size() ? lines[i] : "<no line>";
        const std::string wanted = i < expected.size() ? expected[i] : "<no line>";
        ASSERT_EQ(actual, wanted) << "first difference at line " << i + 1 << " of " << goldenName;
    }
}

} // namespace tavrel::test

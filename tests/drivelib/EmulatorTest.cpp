// SPDX-License-Identifier: GPL-3.0-or-later
// The drive emulator: profile reading and the answers to each command.
#include "support/FakeClock.h"
#include "support/RecordingCommands.h"
#include "support/TempFolder.h"

#include "drivelib/BackendChoice.h"
#include "drivelib/MmcCommands.h"
#include "drivelib/emulator/EmulatedDrive.h"
#include "drivelib/emulator/EmulatorBackend.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

using namespace tavrel;
using namespace tavrel::test;

namespace {

DriveProfile Parse(const std::string& json) {
    ProfileLoad load = ParseDriveProfile(json, "test");
    EXPECT_TRUE(load.Profile) << load.Error;
    return load.Profile.value_or(DriveProfile{});
}

struct EmuRig {
    FakeClock Clock;
    std::unique_ptr<RecordingCommands> Library;
    explicit EmuRig(const std::string& json) {
        std::vector<DriveProfile> profiles{Parse(json)};
        Library = std::make_unique<RecordingCommands>(std::make_unique<EmulatorBackend>(profiles, Clock), Clock);
    }
};

const char* Writer = R"({
  "drive": {"vendor": "ACME", "product": "DVD+RW X1", "revision": "1.00",
            "features": {"2B": {"current": true, "write": true}, "2A": {"write": true}}},
  "disc": {"structures": {"11": {"hex": ["A1 0F 01", "10"], "cap": 6}, "00": {"sense": "05/24/00"}}},
  "performance": [{"wrc": 1, "kbps": 3324}],
  "modeSense": {"announced": 25, "descriptors": [{"rotation": 0, "kbps": 11080}]},
  "latencyMs": 7
})";

} // namespace

TEST(Emulator, AnswersIdentityFeaturesAndStructures) {
    EmuRig rig(Writer);
    ASSERT_EQ(rig.Library->GetDeviceCount(), 1);
    EXPECT_EQ(rig.Library->GetInterfaceMode(), InterfaceSimulated);
    EXPECT_EQ(rig.Library->Device(1)->DriveLetter, "sim:test");
    EXPECT_EQ(rig.Library->Device(1)->VendorId, "ACME    ");
    EXPECT_EQ(rig.Clock.Sleeps, std::vector<std::uint32_t>{7});

    std::uint8_t buffer[Mmc::MediaCodeBufferSize];
    ASSERT_EQ(rig.Library->GetConfiguration(0x2B, buffer), StatusComplete);
    EXPECT_EQ(buffer[9], 0x2B);
    EXPECT_EQ(buffer[10] & 1, 1);
    EXPECT_EQ(buffer[12] & 1, 1);
    ASSERT_EQ(rig.Library->GetConfiguration(0x2F, std::fill_n(buffer, 20, 0) - 20), StatusComplete);
    EXPECT_EQ(buffer[9], 0x00); // only the header: the feature is absent

    ASSERT_EQ(rig.Library->ReadMediaCodeBlock(0x11, buffer), StatusComplete);
    // Header (length 6 = 4 block bytes + 2), then the block, cut at the 6-byte cap.
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 8), (std::vector<std::uint8_t>{0, 6, 0, 0, 0xA1, 0x0F, 0, 0}));
    EXPECT_EQ(rig.Library->ReadMediaCodeBlock(0x00, buffer), StatusError);
    EXPECT_EQ(rig.Library->LastOutcome(), (CommandOutcome{StatusError, 5, 0x24, 0}));
    EXPECT_EQ(rig.Library->ReadMediaCodeBlock(0x0E, buffer), StatusError);
}

TEST(Emulator, HonoursAllocationLengthsExactly) {
    EmuRig rig(Writer);
    std::uint8_t buffer[96];
    std::fill(std::begin(buffer), std::end(buffer), 0xCC);
    rig.Library->SetCommand(6, {0x12, 0, 0, 0, 10, 0});
    rig.Library->SetData(buffer, 96, DirectionIn);
    ASSERT_EQ(rig.Library->Execute(), StatusComplete);
    EXPECT_EQ(buffer[8], 'A');
    EXPECT_EQ(buffer[9], 'C');
    EXPECT_EQ(buffer[10], 0x00); // not asked for
}

TEST(Emulator, SpeedsAndOverlongModeSensePage) {
    EmuRig rig(Writer);
    std::uint8_t performance[Mmc::PerformanceReplyLength] = {};
    ASSERT_EQ(rig.Library->GetPerformanceWriteSpeeds(performance), StatusComplete);
    EXPECT_EQ(performance[8], 1 << 3);
    EXPECT_EQ(performance[8 + 14], 3324 >> 8);
    EXPECT_EQ(performance[8 + 15], 3324 & 0xFF);

    std::uint8_t modeSense[Mmc::ModeSenseReplyLength] = {};
    ASSERT_EQ(rig.Library->ModeSenseCapabilities(modeSense), StatusComplete);
    EXPECT_EQ(modeSense[8], 0x2A);
    EXPECT_EQ(modeSense[38] << 8 | modeSense[39], 25);
    EXPECT_EQ(modeSense[116 + 2] << 8 | modeSense[116 + 3], 11080); // the 20th descriptor fills the last bytes
}

TEST(Emulator, UnknownCommandIsAnInvalidOpcode) {
    EmuRig rig(Writer);
    rig.Library->SetCommand(10, {0x25});
    EXPECT_EQ(rig.Library->Execute(), StatusError);
    EXPECT_EQ(rig.Library->LastOutcome(), (CommandOutcome{StatusError, 5, 0x20, 0}));
}

TEST(Emulator, ReadinessScript) {
    EmuRig rig(R"({"drive": {}, "readiness": {"busy": 2, "unitAttentionOnce": true, "notReadyTests": 2}})");
    rig.Clock.Sleeps.clear();
    // BUSY twice and the unit attention: the first TEST UNIT READY uses its three attempts on them.
    EXPECT_EQ(rig.Library->TestUnitReady(), StatusError);
    EXPECT_EQ(rig.Library->LastOutcome(), (CommandOutcome{StatusError, 6, 0x28, 0}));
    EXPECT_EQ(rig.Library->TestUnitReady(), StatusError);
    EXPECT_EQ(rig.Library->LastOutcome(), (CommandOutcome{StatusError, 2, 0x04, 0x01}));
    EXPECT_EQ(rig.Library->TestUnitReady(), StatusError);
    EXPECT_EQ(rig.Library->TestUnitReady(), StatusComplete);

    EmuRig empty(R"({"drive": {}, "disc": {"present": false}})");
    EXPECT_EQ(empty.Library->TestUnitReady(), StatusError);
    EXPECT_TRUE(empty.Library->LastOutcome().MediumNotPresent());
}

TEST(Emulator, RawRepliesReplayCapturedAnswers) {
    EmuRig rig(R"({"raw": {"46-2B": {"hex": "00 00 00 0C 00 00 00 1B 00 2B 01 04 01 00 00 00"},
                           "ac": {"sense": "05/24/00"}}})");
    std::uint8_t buffer[Mmc::PerformanceReplyLength] = {};
    ASSERT_EQ(rig.Library->GetConfiguration(0x2B, buffer), StatusComplete);
    EXPECT_EQ(buffer[7], 0x1B);
    EXPECT_EQ(rig.Library->GetPerformanceWriteSpeeds(buffer), StatusError);
}

TEST(Emulator, BadProfilesAreRefusedWithAReason) {
    struct Row {
        const char* json;
        const char* reasonPart;
    };
    const Row rows[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"drive\": {\"vendor\": 5}}", "vendor must be a text"},
        {"{\"disc\": {\"structures\": {\"11\": {\"hex\": \"0G\"}}}}", "hex must be hex bytes"},
        {"{\"disc\": {\"structures\": {\"11\": {\"sense\": \"5/24/0\"}}}}", "sense must read like"},
        {"{\"drive\": {\"features\": {\"zz\": {}}}}", "hex feature code"},
        {"{\"latencyMs\": -1}", "latencyMs must be a number"},
        {"{\"performance\": {}}", "must be arrays"},
    };
    for (const Row& row : rows) {
        ProfileLoad load = ParseDriveProfile(row.json, "bad");
        EXPECT_FALSE(load.Profile) << row.json;
        EXPECT_NE(load.Error.find(row.reasonPart), std::string::npos) << load.Error;
    }
}

TEST(Emulator, EveryShippedProfileLoadsByItsBareName) {
    const std::string folder = TAVREL_TEST_PROFILE_DIR;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string stem = entry.path().stem().string();
        ProfileLoad load = LoadDriveProfile(stem, {folder});
        EXPECT_TRUE(load.Profile) << stem << ": " << load.Error;
        ++count;
    }
    EXPECT_GT(count, 0);
    EXPECT_FALSE(LoadDriveProfile("../discs/dvd+r", {folder}).Profile);
    EXPECT_FALSE(LoadDriveProfile("no-such-profile", {folder}).Profile);
}

TEST(BackendChoice, SimulatedProfilesWinAndUnreadableOnesAreReported) {
    FakeClock clock;
    BackendSettings settings;
    settings.SimulatedProfiles = {"dvd+r", "missing"};
    settings.ProfileFolders = {TAVREL_TEST_PROFILE_DIR};
    auto backend = ChooseBackend(settings, clock);
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->InterfaceMode(), InterfaceSimulated);
    EXPECT_EQ(backend->Errors().size(), 1u);
    EXPECT_EQ(SplitColonList("a::b:"), (std::vector<std::string>{"a", "b"}));
}

// Every fault of a profile names its key path; unknown keys are refused, not ignored; a syntax error
// says where it is.
TEST(Emulator, ProfileFaultsNameTheKeyPathOrThePosition) {
    struct Row {
        const char* json;
        const char* error;
    };
    const Row rows[] = {
        {R"({"drive": "x"})", "profile bad: drive must be an object"},
        {R"({"disc": []})", "profile bad: disc must be an object"},
        {R"({"readiness": 3})", "profile bad: readiness must be an object"},
        {R"({"modeSense": "fast"})", "profile bad: modeSense must be an object"},
        {R"({"drvie": {}})", "profile bad: unknown key drvie"},
        {R"({"drive": {"vendr": "ACME"}})", "profile bad: unknown key drive.vendr"},
        {R"({"drive": {"features": {"2B": {"curent": true}}}})", "profile bad: unknown key drive.features.2B.curent"},
        {R"({"disc": {"structures": {"11": {"hex": "00", "size": 2}}}})",
         "profile bad: unknown key disc.structures.11.size"},
        {R"({"performance": [{"wrc": 0, "speed": 3324}]})", "profile bad: unknown key performance[].speed"},
        {R"({"raw": {"12": {"data": "00"}}})", "profile bad: unknown key raw.12.data"},
        // The file's own keys are shown without control characters (escape, bell, an 8-bit CSI).
        {"{\"drive\": {\"\\u001b]0;x\\u0007\": 1}}", "profile bad: unknown key drive..]0;x."},
        {"{\"raw\": {\"\\u009b2J\": 3}}", "profile bad: raw..2J must be an object"},
        {"{\"disc\": {\"structures\": {\"\\u000a1\": {}}}}",
         "profile bad: disc.structures..1 must be a hex format code with an object"},
        {R"({"drive": {"features": {"2B": {"write": 1}}}})",
         "profile bad: drive.features.2B.write must be true or false"},
        {R"({"performance": [{"wrc": 9, "kbps": 1}]})", "profile bad: performance[].wrc must be a number from 0 to 7"},
        {"{\n  \"drive\": {\n    \"vendor\": \"ACME\",\n  }\n}",
         "profile bad is not valid JSON: syntax error at line 4, column 3"},
        {"{\"description\": \"x\" \"drive\": {}}", "profile bad is not valid JSON: syntax error at line 1, column 27"},
        {"", "profile bad is not valid JSON: syntax error at line 1, column 1"},
        // A number the reader cannot hold (found by fuzzing: it used to end the program).
        {"{\"latencyMs\": 777E7777777}", "profile bad is not valid JSON: a number out of range"},
    };
    for (const Row& row : rows) {
        ProfileLoad load = ParseDriveProfile(row.json, "bad");
        EXPECT_FALSE(load.Profile) << row.json;
        EXPECT_EQ(load.Error, row.error) << row.json;
    }
}

// Only a regular file of at most 1 MiB is read; anything else is refused before it is opened, so that a
// FIFO cannot block the program.
TEST(Emulator, ProfileFilesMustBeRegularAndSmall) {
    const TempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    std::filesystem::create_directories(folder / "folder.json");
    const std::string large = (folder / "large.json").string();
    std::filesystem::resize_file((std::ofstream(large), large), (1u << 20) + 1);
    const std::string small = (folder / "small.json").string();
    std::ofstream(small) << R"({"description": "fits"})";

    std::vector<std::pair<std::string, std::string>> rows = {
        {(folder / "folder.json").string(), "profile " + (folder / "folder.json").string() + " is not a regular file"},
        {large, "profile " + large + " is larger than 1 MiB"},
        {(folder / "missing.json").string(), "profile " + (folder / "missing.json").string() + " cannot be read"},
    };
#ifndef _WIN32
    const std::string fifo = (folder / "fifo.json").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    rows.push_back({fifo, "profile " + fifo + " is not a regular file"});
    rows.push_back({"/dev/null", "profile /dev/null is not a regular file"});
#endif
    for (const auto& [path, error] : rows) {
        ProfileLoad load = LoadDriveProfile(path, {});
        EXPECT_FALSE(load.Profile) << path;
        EXPECT_EQ(load.Error, error);
    }
    EXPECT_TRUE(LoadDriveProfile(small, {}).Profile);
}

TEST(Emulator, DriveThatGoesAwayFailsItsDeviceCalls) {
    EmuRig rig(R"({"readiness": {"goneAfter": 2}})");
    ASSERT_EQ(rig.Library->GetDeviceCount(), 1); // the scan's INQUIRY is the first command
    EXPECT_EQ(rig.Library->TestUnitReady(), StatusComplete);
    EXPECT_EQ(rig.Library->TestUnitReady(), StatusError);
    EXPECT_TRUE(rig.Library->LastCommandFailedInTransport());
    EXPECT_EQ(rig.Library->Device(1)->SystemError, GoneDriveError);
    EXPECT_EQ(rig.Library->LostError(), GoneDriveError);
}

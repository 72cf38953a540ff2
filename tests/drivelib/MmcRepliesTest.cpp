// SPDX-License-Identifier: GPL-3.0-or-later
// The reply layouts and their parsers: tables of reply bytes, and the emulator's replies read back.
#include "support/FakeClock.h"

#include "drivelib/CommandSet.h"
#include "drivelib/MmcCommands.h"
#include "drivelib/MmcReplies.h"
#include "drivelib/emulator/EmulatorBackend.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tavrel;
using namespace tavrel::test;

namespace {

std::vector<std::uint8_t> Bytes(std::size_t size, std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> set) {
    std::vector<std::uint8_t> bytes(size, 0);
    for (const auto& [offset, values] : set)
        for (std::size_t i = 0; i < values.size(); ++i)
            bytes[offset + i] = values[i];
    return bytes;
}

DriveProfile ProfileFromJson(const std::string& json) {
    ProfileLoad load = ParseDriveProfile(json, "test");
    EXPECT_TRUE(load.Profile) << load.Error;
    return load.Profile.value_or(DriveProfile{});
}

std::vector<std::uint8_t> Text(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace

TEST(MmcReplies, InquiryIdentity) {
    struct Row {
        const char* name;
        std::vector<std::uint8_t> reply;
        DriveIdentity expected;
    };
    const Row rows[] = {
        {"padded texts are kept as they are",
         Bytes(56, {{0, {0x05}}, {8, Text("ACME    ")}, {16, Text("DVD+RW X1       ")}, {32, Text("1.00")}}),
         {5, "ACME    ", "DVD+RW X1       ", "1.00"}},
        {"texts end at a 00h byte; the type is the low four bits",
         Bytes(56, {{0, {0xE5}}, {8, Text("AB")}, {16, Text("P")}, {32, Text("1")}}),
         {5, "AB", "P", "1"}},
        {"full fields do not run into the next",
         Bytes(36, {{8, Text("VENDOR12PRODUCT123456789")}, {32, Text("REV9")}}),
         {0, "VENDOR12", "PRODUCT123456789", "REV9"}},
        {"a short reply gives what arrived",
         Bytes(20, {{0, {0x05}}, {8, Text("SHORTVENABCD")}}),
         {5, "SHORTVEN", "ABCD", ""}},
        {"an empty reply gives nothing", {}, {0, "", "", ""}},
    };
    for (const Row& row : rows) {
        const DriveIdentity identity = ParseInquiry(row.reply);
        EXPECT_EQ(identity.PeripheralType, row.expected.PeripheralType) << row.name;
        EXPECT_EQ(identity.Vendor, row.expected.Vendor) << row.name;
        EXPECT_EQ(identity.Product, row.expected.Product) << row.name;
        EXPECT_EQ(identity.Revision, row.expected.Revision) << row.name;
    }
}

TEST(MmcReplies, FeatureFlags) {
    struct Row {
        const char* name;
        std::vector<std::uint8_t> reply;
        std::uint8_t requested;
        FeatureReply expected;
    };
    const Row rows[] = {
        {"current and write", Bytes(20, {{8, {0x00, 0x2B, 0x01, 0x04, 0x01}}}), 0x2B, {0x2B, true, true, true}},
        {"present only", Bytes(20, {{8, {0x00, 0x2F, 0x00, 0x04, 0x00}}}), 0x2F, {0x2F, true, false, false}},
        {"other bits do not count", Bytes(20, {{8, {0x00, 0x2A, 0xFE, 0x04, 0xFE}}}), 0x2A, {0x2A, true, false, false}},
        {"only the low byte is compared",
         Bytes(20, {{8, {0x01, 0x3B, 0x01, 0x04, 0x00}}}),
         0x3B,
         {0x3B, true, true, false}},
        {"another feature: all flags false",
         Bytes(20, {{8, {0x00, 0x2A, 0x01, 0x04, 0x01}}}),
         0x2B,
         {0x2A, false, false, false}},
        {"the header alone", Bytes(8, {{3, {0x04}}}), 0x2B, {0x00, false, false, false}},
    };
    for (const Row& row : rows) {
        const FeatureReply feature = ParseFeatureReply(row.reply, row.requested);
        EXPECT_EQ(feature.ReturnedCodeLow, row.expected.ReturnedCodeLow) << row.name;
        EXPECT_EQ(feature.Present, row.expected.Present) << row.name;
        EXPECT_EQ(feature.Current, row.expected.Current) << row.name;
        EXPECT_EQ(feature.Write, row.expected.Write) << row.name;
    }
}

TEST(MmcReplies, PerformanceDescriptors) {
    auto descriptor = [](std::uint8_t flags, std::uint32_t kbps) {
        return std::vector<std::uint8_t>{flags,
                                         0,
                                         0,
                                         0,
                                         0x00,
                                         0x23,
                                         0x05,
                                         0x3F,
                                         0,
                                         0,
                                         0x56,
                                         0x90,
                                         std::uint8_t(kbps >> 24),
                                         std::uint8_t(kbps >> 16),
                                         std::uint8_t(kbps >> 8),
                                         std::uint8_t(kbps)};
    };
    std::vector<std::uint8_t> twentyOne(8 + 21 * 16, 0);
    for (std::size_t i = 0; i < 21; ++i) {
        const auto bytes = descriptor(0x00, 1385 * std::uint32_t(i + 1));
        std::copy(bytes.begin(), bytes.end(), twentyOne.begin() + long(8 + i * 16));
    }
    const std::vector<SpeedDescriptor> atMostTwenty = ParsePerformanceDescriptors(twentyOne);
    EXPECT_EQ(atMostTwenty.size(), 20u);
    EXPECT_EQ(atMostTwenty.back().Kbps, 1385u * 20);

    const std::vector<std::uint8_t> two =
        Bytes(328, {{8, descriptor(0x08, 3324)}, {24, descriptor(0x18, 0x00012345)}, {40, descriptor(0x18, 0)}});
    const std::vector<SpeedDescriptor> parsed = ParsePerformanceDescriptors(two);
    ASSERT_EQ(parsed.size(), 2u); // ends at the first speed of 0
    EXPECT_EQ(parsed[0].Rotation, 1);
    EXPECT_EQ(parsed[0].Kbps, 3324u);
    EXPECT_EQ(parsed[1].Rotation, 3);
    EXPECT_EQ(parsed[1].Kbps, 0x12345u);
    EXPECT_TRUE(ParsePerformanceDescriptors(std::vector<std::uint8_t>(20, 0xFF)).empty()); // speed past the end: 0
}

TEST(MmcReplies, ModePageSpeeds) {
    struct Row {
        const char* name;
        std::vector<std::uint8_t> reply;
        bool present;
        std::uint32_t announced;
        bool tooMany;
        std::size_t count;
    };
    const Row rows[] = {
        {"two descriptors", Bytes(120, {{8, {0x2A, 0x26}}, {38, {0x00, 0x02}}, {40, {0, 0x01, 0x2B, 0x48}}}), true, 2,
         false, 2},
        {"another page", Bytes(120, {{8, {0x05}}, {38, {0x00, 0x02}}}), false, 0, false, 0},
        {"the PS bit makes it another page", Bytes(120, {{8, {0xAA}}, {38, {0x00, 0x02}}}), false, 0, false, 0},
        {"twenty-five announced, twenty read", Bytes(120, {{8, {0x2A}}, {38, {0x00, 0x19}}}), true, 25, true, 20},
        // The warning is for more than twenty: exactly twenty is a full, trusted list.
        {"exactly twenty announced", Bytes(120, {{8, {0x2A}}, {38, {0x00, 0x14}}}), true, 20, false, 20},
        {"twenty-one announced", Bytes(120, {{8, {0x2A}}, {38, {0x00, 0x15}}}), true, 21, true, 20},
        {"none announced", Bytes(120, {{8, {0x2A}}}), true, 0, false, 0},
    };
    for (const Row& row : rows) {
        const ModePageSpeeds page = ParseModePageSpeeds(row.reply);
        EXPECT_EQ(page.PagePresent, row.present) << row.name;
        EXPECT_EQ(page.Announced, row.announced) << row.name;
        EXPECT_EQ(page.TooMany, row.tooMany) << row.name;
        EXPECT_EQ(page.Descriptors.size(), row.count) << row.name;
    }
    const ModePageSpeeds first = ParseModePageSpeeds(rows[0].reply);
    EXPECT_EQ(first.Descriptors[0].Rotation, 1);
    EXPECT_EQ(first.Descriptors[0].Kbps, 0x2B48u);
}

// The emulator builds its replies from its own copy of the layouts; the parsers read them back.
TEST(MmcReplies, ParsersReadTheEmulatorsIndependentReplies) {
    FakeClock clock;
    DriveProfile profile = ProfileFromJson(R"({"drive": {"vendor": "ACME", "product": "DVD WRITER", "revision": "2.50",
        "features": {"2B": {"current": true, "write": true}, "3B": {"current": true}}},
        "performance": [{"wrc": 1, "kbps": 3324}, {"wrc": 0, "kbps": 11080}],
        "modeSense": {"descriptors": [{"rotation": 1, "kbps": 5540}]}})");
    std::vector<DriveProfile> profiles{profile};
    CommandSet drive(std::make_unique<EmulatorBackend>(std::move(profiles), clock), clock);
    ASSERT_EQ(drive.GetDeviceCount(), 1);

    std::uint8_t inquiry[Mmc::InquiryDriveLength] = {};
    ASSERT_EQ(drive.Inquiry(inquiry), StatusComplete);
    const DriveIdentity identity = ParseInquiry(inquiry);
    EXPECT_EQ(identity.PeripheralType, PeripheralCdDvd);
    EXPECT_EQ(identity.Vendor, "ACME    ");
    EXPECT_EQ(identity.Product, "DVD WRITER      ");
    EXPECT_EQ(identity.Revision, "2.50");

    for (const auto& [code, current, write, present] :
         {std::tuple{0x2B, true, true, true}, std::tuple{0x3B, true, false, true},
          std::tuple{0x2F, false, false, false}}) {
        std::uint8_t reply[Mmc::FeatureReplyLength] = {};
        ASSERT_EQ(drive.GetConfiguration(std::uint8_t(code), reply), StatusComplete);
        const FeatureReply feature = ParseFeatureReply(reply, std::uint8_t(code));
        EXPECT_EQ(feature.Present, present) << code;
        EXPECT_EQ(feature.Current, current) << code;
        EXPECT_EQ(feature.Write, write) << code;
    }

    std::uint8_t performance[Mmc::PerformanceReplyLength] = {};
    ASSERT_EQ(drive.GetPerformanceWriteSpeeds(performance), StatusComplete);
    const auto speeds = ParsePerformanceDescriptors(performance);
    ASSERT_EQ(speeds.size(), 2u);
    EXPECT_EQ(speeds[0].Rotation, 1);
    EXPECT_EQ(speeds[0].Kbps, 3324u);
    EXPECT_EQ(speeds[1].Kbps, 11080u);

    std::uint8_t modeSense[Mmc::ModeSenseReplyLength] = {};
    ASSERT_EQ(drive.ModeSenseCapabilities(modeSense), StatusComplete);
    const ModePageSpeeds page = ParseModePageSpeeds(modeSense);
    EXPECT_TRUE(page.PagePresent);
    ASSERT_EQ(page.Descriptors.size(), 1u);
    EXPECT_EQ(page.Descriptors[0].Rotation, 1);
    EXPECT_EQ(page.Descriptors[0].Kbps, 5540u);
}

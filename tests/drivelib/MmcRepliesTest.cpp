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

TEST(MmcReplies, CurrentProfileFromTheFeatureHeader) {
    // Bytes 6..7 of the header name the disc's profile whatever feature comes back, or none.
    EXPECT_EQ(ParseFeatureReply(Bytes(20, {{6, {0x00, 0x41}}, {8, {0x00, 0x40, 0x01}}}), 0x40).CurrentProfile, 0x41);
    EXPECT_EQ(ParseFeatureReply(Bytes(8, {{6, {0x00, 0x09}}}), 0x40).CurrentProfile, 0x09);
    EXPECT_EQ(ParseFeatureReply(Bytes(7, {{6, {0x01}}}), 0x40).CurrentProfile, 0x0100); // byte 7 did not arrive
}

namespace {

// A Disc Information reply: the header with its data length, then the given units.
std::vector<std::uint8_t> DiscInformation(std::vector<std::vector<std::uint8_t>> units, std::size_t size = 4100,
                                          std::size_t dataLength = 4098) {
    std::vector<std::uint8_t> reply(size, 0);
    reply[0] = std::uint8_t(dataLength >> 8);
    reply[1] = std::uint8_t(dataLength);
    std::size_t at = 4;
    for (const auto& unit : units) {
        for (std::size_t i = 0; i < unit.size() && at + i < reply.size(); ++i)
            reply[at + i] = unit[i];
        at += 112;
    }
    return reply;
}

// A unit with every named field set to a value that is not zero (the VERBAT/IMe BD-R of a real dump: byte
// 11 01h, byte 12 10h, byte 13 01h; here class 2, version 3, size 1 and channel bit length 2 as well).
std::vector<std::uint8_t> FullUnit(const std::string& type = "BDR", std::uint8_t layers = 0x12) {
    return Bytes(112, {{0, Text("DI")},
                       {3, {0x29}},
                       {8, Text(type)},
                       {11, {0x63}},
                       {12, {layers}},
                       {13, {0x42}},
                       {100, Text("VERBAT")},
                       {106, Text("IMe")},
                       {111, {0x07}}});
}

} // namespace

TEST(MmcReplies, BdDiscInformation) {
    const BdDiscInformation info = ParseBdDiscInformation(DiscInformation({FullUnit(), FullUnit(), FullUnit()}));
    EXPECT_EQ(info.Problem, BdDiscInformation::Fault::None);
    EXPECT_EQ(info.Length, 4100u);
    EXPECT_EQ(info.UnitCount, 3);
    ASSERT_EQ(info.Unit.size(), 112u);
    EXPECT_EQ(info.Unit[0], 'D');
    EXPECT_EQ(info.DiscTypeId, "BDR");
    EXPECT_EQ(info.Kind, BdDiscKind::Recordable);
    EXPECT_EQ(info.DiscSize, 1);
    EXPECT_EQ(info.DiscClass, 2);
    EXPECT_EQ(info.DiscVersion, 3);
    EXPECT_EQ(info.Layers, 1); // bits 7-4 of byte 12, never the number of units
    EXPECT_EQ(info.ChannelBitLength, 2);
    EXPECT_EQ(info.ManufacturerId, "VERBAT");
    EXPECT_EQ(info.MediaTypeId, "IMe");
    EXPECT_EQ(info.ProductRevision, 7);

    struct Row {
        const char* name;
        std::vector<std::uint8_t> reply;
        BdDiscInformation::Fault fault;
        BdDiscKind kind;
        std::string manufacturer;
        int units;
    };
    std::vector<std::uint8_t> padded = FullUnit("BDW");
    std::copy_n(Text(std::string("RITEK\0", 6)).begin(), 6, padded.begin() + 100);
    std::vector<std::uint8_t> blanks = FullUnit("BDO");
    std::copy_n(Text("SONY  ").begin(), 6, blanks.begin() + 100);
    const Row rows[] = {
        {"RITEK and a NUL", DiscInformation({padded}), BdDiscInformation::Fault::None, BdDiscKind::Rewritable, "RITEK",
         1},
        {"trailing blanks", DiscInformation({blanks}), BdDiscInformation::Fault::None, BdDiscKind::ReadOnly, "SONY", 1},
        {"BDU is a BD-ROM", DiscInformation({FullUnit("BDU")}), BdDiscInformation::Fault::None, BdDiscKind::ReadOnly,
         "VERBAT", 1},
        {"an unknown type", DiscInformation({FullUnit("XYZ")}), BdDiscInformation::Fault::None, BdDiscKind::Unknown,
         "VERBAT", 1},
        {"115 bytes reported", DiscInformation({FullUnit()}, 4100, 113), BdDiscInformation::Fault::Short,
         BdDiscKind::Unknown, "", 0},
        {"116 bytes reported", DiscInformation({FullUnit()}, 4100, 114), BdDiscInformation::Fault::None,
         BdDiscKind::Recordable, "VERBAT", 1},
        {"a buffer shorter than the length claims", DiscInformation({FullUnit()}, 100), BdDiscInformation::Fault::Short,
         BdDiscKind::Unknown, "", 0},
        {"no header", {}, BdDiscInformation::Fault::Short, BdDiscKind::Unknown, "", 0},
        {"no DI", DiscInformation({Bytes(112, {{0, Text("EB")}, {8, Text("BDR")}})}),
         BdDiscInformation::Fault::NoIdentifier, BdDiscKind::Unknown, "", 0},
        {"a second unit without DI is not counted", DiscInformation({FullUnit(), Bytes(112, {})}),
         BdDiscInformation::Fault::None, BdDiscKind::Recordable, "VERBAT", 1},
    };
    for (const Row& row : rows) {
        const BdDiscInformation parsed = ParseBdDiscInformation(row.reply);
        EXPECT_EQ(parsed.Problem, row.fault) << row.name;
        EXPECT_EQ(parsed.Kind, row.kind) << row.name;
        EXPECT_EQ(parsed.ManufacturerId, row.manufacturer) << row.name;
        EXPECT_EQ(parsed.UnitCount, row.units) << row.name;
        EXPECT_EQ(parsed.Unit.size(), row.fault == BdDiscInformation::Fault::None ? 112u : 0u) << row.name;
    }
}

TEST(MmcReplies, Atip) {
    // The emulated CD-RW's reply as fakesg gives it: 97:34:23, 79:59:74, High-Speed, A1 valid.
    const std::vector<std::uint8_t> cdRw = {0x00, 0x1a, 0x00, 0x00, 0xe2, 0x40, 0xcc, 0x00, 0x61, 0x22,
                                            0x17, 0x00, 0x4f, 0x3b, 0x4a, 0x00, 0x24, 0x5a, 0xa0, 0x00,
                                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const AtipInformation atip = ParseAtip(cdRw);
    EXPECT_EQ(atip.Problem, AtipInformation::Fault::None);
    EXPECT_EQ(atip.Length, 28u);
    EXPECT_TRUE(atip.Rewritable);
    EXPECT_EQ(atip.SubType, 1);
    EXPECT_EQ(atip.WritingPower, 6);
    EXPECT_EQ(atip.ReferenceSpeed, 2);
    EXPECT_TRUE(atip.UnrestrictedUse);
    EXPECT_EQ(atip.LeadInStart, (AtipTime{97, 34, 23}));
    EXPECT_EQ(atip.LastLeadOutStart, (AtipTime{79, 59, 74}));

    std::vector<std::uint8_t> cdR = cdRw;
    cdR[6] = 0x80;
    EXPECT_FALSE(ParseAtip(cdR).Rewritable);
    EXPECT_EQ(ParseAtip(cdR).SubType, 0);
    std::vector<std::uint8_t> notAtip = cdRw;
    notAtip[6] = 0x4C; // bit 7 clear
    EXPECT_EQ(ParseAtip(notAtip).Problem, AtipInformation::Fault::NotValid);
    std::vector<std::uint8_t> shortLength = cdRw;
    shortLength[1] = 12; // 14 bytes reported: the lead-out frame is missing
    EXPECT_EQ(ParseAtip(shortLength).Problem, AtipInformation::Fault::Short);
    shortLength[1] = 13;
    EXPECT_EQ(ParseAtip(shortLength).Problem, AtipInformation::Fault::None);
    EXPECT_EQ(ParseAtip(std::span(cdRw).first(14)).Problem, AtipInformation::Fault::Short);
    EXPECT_EQ(ParseAtip({}).Problem, AtipInformation::Fault::Short);
}

TEST(MmcReplies, BlankCapacities) {
    struct Row {
        const char* name;
        std::vector<std::uint8_t> reply;
        std::uint32_t formats;
        std::uint32_t track;
    };
    const Row rows[] = {
        // A blank BD-R: unformatted 12219392 (00BA7400h) blocks; the track's free blocks at bytes 16..19.
        {"unformatted", Bytes(12, {{3, {8}}, {4, {0x00, 0xBA, 0x74, 0x00, 0x01, 0x00, 0x08, 0x00}}}), 12219392, 0},
        {"formatted", Bytes(12, {{3, {8}}, {4, {0x00, 0xBA, 0x74, 0x00, 0x02}}}), 12219392, 0},
        {"no medium", Bytes(12, {{3, {8}}, {4, {0x00, 0xBA, 0x74, 0x00, 0x03}}}), 0, 0},
        {"no descriptor", Bytes(12, {{4, {0x00, 0xBA, 0x74, 0x00, 0x01}}}), 0, 0},
        {"track information", Bytes(48, {{0, {0x00, 0x2E}}, {16, {0x00, 0xBA, 0x74, 0x00}}}), 0, 12219392},
        {"track information without free blocks", Bytes(48, {{0, {0x00, 0x10}}, {16, {0x00, 0xBA, 0x74, 0x00}}}), 0, 0},
        {"nothing", {}, 0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ParseCurrentCapacity(row.reply), row.formats) << row.name;
        EXPECT_EQ(ParseTrackFreeBlocks(row.reply), row.track) << row.name;
    }
}

// The emulator's BD and CD replies, built from its own copy of the layouts, read back by the parsers.
TEST(MmcReplies, ParsersReadTheEmulatorsBdAndCdReplies) {
    FakeClock clock;
    std::string units;
    for (int i = 0; i < 2; ++i) {
        units += "44 49 00 28 00 00 62 00 42 44 52 01 20 01";
        for (int k = 14; k < 100; ++k)
            units += " 00";
        units += " 56 45 52 42 41 54 49 4D 66 00 00 00 ";
    }
    DriveProfile profile = ProfileFromJson(R"({"disc": {"mmcProfile": 65, "blankCapacity": 24438784,
        "bdStructures": {"00": {"hex": ")" +
                                           units + R"("}},
        "atip": {"hex": "D1 00 80 00 61 18 01 00 4F 3B 4A 00"}}})");
    std::vector<DriveProfile> profiles{profile};
    CommandSet drive(std::make_unique<EmulatorBackend>(std::move(profiles), clock), clock);
    ASSERT_EQ(drive.GetDeviceCount(), 1);

    std::vector<std::uint8_t> di(Mmc::BdDiscInformationLength);
    ASSERT_EQ(drive.ReadBdDiscInformation(di.data()), StatusComplete);
    const BdDiscInformation info = ParseBdDiscInformation(di);
    EXPECT_EQ(info.Length, 4100u); // MMC: the whole 4100 bytes whatever the units fill
    EXPECT_EQ(info.UnitCount, 2);
    EXPECT_EQ(info.Layers, 2);
    EXPECT_EQ(info.ManufacturerId, "VERBAT");
    EXPECT_EQ(info.MediaTypeId, "IMf");

    std::uint8_t atipReply[Mmc::AtipReplyLength] = {};
    ASSERT_EQ(drive.ReadAtip(atipReply), StatusComplete);
    const AtipInformation atip = ParseAtip(atipReply);
    EXPECT_EQ(atip.Length, 16u);
    EXPECT_EQ(atip.LeadInStart, (AtipTime{97, 24, 1}));
    EXPECT_EQ(atip.LastLeadOutStart, (AtipTime{79, 59, 74}));

    std::uint8_t formats[Mmc::FormatCapacitiesReplyLength] = {};
    ASSERT_EQ(drive.ReadFormatCapacities(formats), StatusComplete);
    EXPECT_EQ(ParseCurrentCapacity(formats), 24438784u);
    std::uint8_t track[Mmc::TrackInformationReplyLength] = {};
    ASSERT_EQ(drive.ReadTrackInformation(track), StatusComplete);
    EXPECT_EQ(ParseTrackFreeBlocks(track), 24438784u);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The drive capabilities window: GET PERFORMANCE and MODE SENSE write speeds.
#include "support/DecodeRig.h"
#include "support/PlusDisc.h"

#include "decode/WriteSpeedReport.h"

using namespace tavrel;
using namespace tavrel::test;

namespace {

// A DVD+R (or with `minus`, a DVD-R) in a drive that reports the given speeds.
DecodeRig IdentifiedWith(const std::string& performance, const std::string& modeSense = "{}") {
    PlusDisc disc;
    disc.Speeds = performance + R"(, "modeSense": )" + modeSense;
    DecodeRig rig(ProfileFromJson(disc.Json()));
    rig.DecodePlus();
    return rig;
}

std::vector<std::string> Lines(const DecodeRig& rig) {
    return rig.Window(LogWindowId::Device);
}

} // namespace

TEST(WriteSpeedReport, DvdPlusRSpeedsAndTheirRecordLines) {
    DecodeRig rig =
        IdentifiedWith(R"([{"wrc": 0, "kbps": 3324}, {"wrc": 0, "kbps": 5540}, {"wrc": 0, "kbps": 11080}])");
    const std::vector<std::string> expected = {
        "** INFO : An Empty Writable Disc Is Recommended For Accurate Results",
        "** INFO : ACME DVD WRITER [FW 1.00]",
        "** INFO : [DVD+R:ABCDEFGH-X01-003]",
        "** INFO : Write Speeds (Supported By This Drive On This Disc) Listed Below",
        "",
        "** INFO : GET PERFORMANCE Write Speed Descriptor(s)",
        "Descriptor #1 =  3324 KBPS (2.40x) - [CLV/Non-Pure CAV] ",
        "Descriptor #2 =  5540 KBPS (4.00x) - [CLV/Non-Pure CAV] ",
        "Descriptor #3 = 11080 KBPS (8.00x) - [CLV/Non-Pure CAV] ",
        "",
        "** INFO : MODE SENSE Write Speed Descriptor(s) [Legacy Command]",
        "** WARNING : Drive Did Not Report Any Write Speed Descriptors",
    };
    EXPECT_EQ(Lines(rig), expected);
    const std::vector<std::string> record = {"DRIVE_SPEED_DESC_01=2.4", "DRIVE_SPEED_DESC_02=4.0",
                                             "DRIVE_SPEED_DESC_03=8.0", "DRIVE_SPEED_DESC_COUNT=3"};
    EXPECT_EQ(rig.RecordFrom("DRIVE_SPEED_DESC_01"), record);
}

TEST(WriteSpeedReport, DescriptorMatchingByFamily) {
    struct Row {
        const char* name;
        int discKind;
        std::uint32_t kbps;
        std::uint8_t rotation;
        const char* line;
        bool invalid;
    };
    const Row rows[] = {
        {"DVD-R 1x", DiscKindMinus, 1385, 0, "Descriptor #1 =  1385 KBPS (1.00x) - [CLV/Non-Pure CAV] ", false},
        {"DVD-R 1.2x is 1x", DiscKindMinus, 1662, 0, "Descriptor #1 =  1662 KBPS (1.00x) - [CLV/Non-Pure CAV] ", false},
        {"DVD+R 1x is 1.2x", DiscKindPlus, 1385, 1, "Descriptor #1 =  1385 KBPS (1.20x) - [Pure CAV] ", false},
        // The tolerance is 0.29x either side of a nominal speed (1x = 1,385 kB/s): DVD-R 1x holds
        // 0.71x-1.29x, that is 984-1,786 kB/s.
        {"DVD-R 1773 is 1x", DiscKindMinus, 1773, 0, "Descriptor #1 =  1773 KBPS (1.00x) - [CLV/Non-Pure CAV] ", false},
        {"DVD-R 1786 is 1x", DiscKindMinus, 1786, 0, "Descriptor #1 =  1786 KBPS (1.00x) - [CLV/Non-Pure CAV] ", false},
        {"DVD-R 1787 is past 1x", DiscKindMinus, 1787, 0,
         "Descriptor #1 =  1787 KBPS (1.29x) - [CLV/Non-Pure CAV] - [Invalid Entry]", true},
        {"DVD-R 1801 is past 1x", DiscKindMinus, 1801, 0,
         "Descriptor #1 =  1801 KBPS (1.30x) - [CLV/Non-Pure CAV] - [Invalid Entry]", true},
        {"DVD-R 984 is 1x", DiscKindMinus, 984, 0, "Descriptor #1 =   984 KBPS (1.00x) - [CLV/Non-Pure CAV] ", false},
        {"DVD-R 983 is below 1x", DiscKindMinus, 983, 0,
         "Descriptor #1 =   983 KBPS (0.71x) - [CLV/Non-Pure CAV] - [Invalid Entry]", true},
        // DVD+R 2.4x holds 2.11x-2.69x: 2,923-3,725 kB/s.
        {"DVD+R 3725 is 2.4x", DiscKindPlus, 3725, 0, "Descriptor #1 =  3725 KBPS (2.40x) - [CLV/Non-Pure CAV] ",
         false},
        {"DVD+R 3726 is past 2.4x", DiscKindPlus, 3726, 0,
         "Descriptor #1 =  3726 KBPS (2.69x) - [CLV/Non-Pure CAV] - [Invalid Entry]", true},
        {"7000 matches nothing", DiscKindPlus, 7000, 2,
         "Descriptor #1 =  7000 KBPS (5.05x) - [Unknown] - [Invalid Entry]", true},
        {"rotation 3", DiscKindMinus, 5540, 3, "Descriptor #1 =  5540 KBPS (4.00x) - [Unknown] ", false},
        {"no family", DiscKindNone, 5540, 0,
         "Descriptor #1 =  5540 KBPS (4.00x) - [CLV/Non-Pure CAV] - [Invalid Entry]", true},
    };
    for (const Row& row : rows) {
        DecodeRig rig(ProfileFromJson(PlusDisc{}.Json()));
        DecodeContext context = rig.Context(row.discKind);
        rig.Listing.RecordIndex = 1;
        EXPECT_EQ(DescriptorLine(context, DriveSpeed::Source::GetPerformance, 0, row.kbps, row.rotation), row.invalid)
            << row.name;
        ASSERT_FALSE(Lines(rig).empty());
        EXPECT_EQ(Lines(rig).back(), row.line) << row.name;
        const LogLine& line = rig.Log.Window(LogWindowId::Device).Lines().back();
        EXPECT_EQ(line.TextColour, row.invalid ? Colour::Red : Colour::Black) << row.name;
        EXPECT_EQ(rig.Log.StatusColour, Colour::Black) << row.name;
        EXPECT_EQ(rig.RecordFrom("DRIVE_SPEED_DESC_01").empty(), row.invalid) << row.name;
    }
}

TEST(WriteSpeedReport, InvalidSpeedsWarnAndAreNotRecorded) {
    DecodeRig rig = IdentifiedWith(R"([{"wrc": 0, "kbps": 7000}, {"wrc": 0, "kbps": 5540}])");
    const auto lines = Lines(rig);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "** WARNING : Drive May Have Returned Incorrect Descriptors"),
              lines.end());
    EXPECT_EQ(rig.RecordFrom("DRIVE_SPEED_DESC_01"),
              (std::vector<std::string>{"DRIVE_SPEED_DESC_01=4.0", "DRIVE_SPEED_DESC_COUNT=1"}));
}

TEST(WriteSpeedReport, ModeSensePageAnnouncingTwentyFiveDescriptors) {
    DecodeRig rig = IdentifiedWith("[]", R"({"announced": 25, "descriptors": [{"rotation": 0, "kbps": 5540}]})");
    const auto lines = Lines(rig);
    const auto start =
        std::find(lines.begin(), lines.end(), "** INFO : MODE SENSE Write Speed Descriptor(s) [Legacy Command]");
    ASSERT_NE(start, lines.end());
    EXPECT_EQ(lines.end() - start, 22); // the heading, 20 descriptors, the warning
    EXPECT_EQ(*(start + 20), "Descriptor #20 =  5540 KBPS (4.00x) - [CLV/Non-Pure CAV] ");
    EXPECT_EQ(lines.back(), "** WARNING : Too Many Descriptors Found. Aborting...");
    // No GET PERFORMANCE speed: the count line still stands, with 0; MODE SENSE speeds are never recorded.
    EXPECT_EQ(rig.RecordFrom("DRIVE_SPEED_DESC_COUNT").at(0), "DRIVE_SPEED_DESC_COUNT=0");
}

TEST(WriteSpeedReport, RefusedCommandsAndAForeignModePage) {
    PlusDisc disc;
    disc.Speeds = R"([], "raw": {"AC": {"sense": "05/20/00"},
        "5A": {"hex": "00 6E 00 00 00 00 00 00 AA 5C"}})";
    DecodeRig rig(ProfileFromJson(disc.Json()));
    rig.DecodePlus();
    const auto lines = Lines(rig);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "** WARNING : Drive Did Not Report Any Write Speed Descriptors"),
              2);
    EXPECT_EQ(rig.RecordFrom("DRIVE_SPEED_DESC_COUNT").at(0), "DRIVE_SPEED_DESC_COUNT=0");
}

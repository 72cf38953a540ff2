// DVD-R/-RW identification from the pre-recorded information (format 0Eh).
#include "support/MinusDisc.h"

#include "decode/PrerecordedBlock.h"

using namespace tavrel;
using namespace tavrel::test;

TEST(PrerecordedDecoder, RecordingSpeedsAndTheFieldCrossCheck) {
    struct Row {
        const char* name;
        bool minusRw;
        std::uint8_t extension;
        int fields;
        bool partial;
        const char* label;
        std::vector<std::string> lines; // from DISC_REC_SPEED_01 to DISC_REC_SPEED_COUNT
        bool reduced;
    };
    const Row rows[] = {
        {"DVD-R 1x, fields 1-5",
         false,
         0,
         5,
         false,
         "[1x - (2x)]",
         {"DISC_REC_SPEED_01=1", "DISC_REC_SPEED_02=2", "ASSUMED_MINUS_R_2X_WRITE=TRUE", "DISC_REC_SPEED_COUNT=2"},
         false},
        {"DVD-RW 1x", true, 0, 5, false, "[1x]", {"DISC_REC_SPEED_01=1", "DISC_REC_SPEED_COUNT=1"}, false},
        {"4x with fields up to 13",
         false,
         2,
         13,
         false,
         "[1x - 2x - 4x]",
         {"DISC_REC_SPEED_01=1", "DISC_REC_SPEED_02=2", "DISC_REC_SPEED_03=4", "DISC_REC_SPEED_COUNT=3"},
         false},
        {"4x read partially",
         false,
         2,
         13,
         true,
         "[1x - 2x - 4x]",
         {"DISC_REC_SPEED_01=1", "DISC_REC_SPEED_02=2", "DISC_REC_SPEED_03=4", "DISC_REC_SPEED_COUNT=3"},
         false},
        {"6x read partially",
         false,
         3,
         17,
         true,
         "[1x - 2x - 4x - (>=6x)]",
         {"DISC_REC_SPEED_01=1", "DISC_REC_SPEED_02=2", "DISC_REC_SPEED_03=4", "DISC_REC_SPEED_04=(>=6x)",
          "DISC_REC_SPEED_COUNT=4"},
         true},
        {"6x read fully",
         false,
         3,
         17,
         false,
         "[1x - 2x - 4x - (>=6x)]",
         {"DISC_REC_SPEED_01=1", "DISC_REC_SPEED_02=2", "DISC_REC_SPEED_03=4", "DISC_REC_SPEED_04=(>=6x)",
          "DISC_REC_SPEED_COUNT=4"},
         false},
    };
    for (const Row& row : rows) {
        MinusDisc disc;
        disc.MinusRw = row.minusRw;
        disc.ExtensionCode = row.extension;
        disc.FieldCount = row.fields;
        DiscRig rig(ProfileFromJson(disc.Json()));
        rig.State.Options.ReduceTransferLength = row.partial;
        rig.Identify();
        ASSERT_EQ(rig.Run->LastOutcome(), RunOutcome::Identified) << row.name;
        EXPECT_EQ(rig.State.Sheets.Minus.RecordingSpeeds, row.label) << row.name;
        auto lines = rig.RecordFrom("DISC_REC_SPEED_01");
        lines.resize(std::min(lines.size(), row.lines.size()));
        EXPECT_EQ(lines, row.lines) << row.name;
        const auto reduced = rig.RecordFrom("DRIVE_REDUCED_MEDIA_CODE_BLOCK");
        EXPECT_EQ(!reduced.empty(), row.reduced) << row.name;
        const auto listing = rig.Window(LogWindowId::MediaBlock);
        if (row.reduced) {
            EXPECT_EQ(listing.at(0), "** WARNING : Drive Is Unable To Return The Entire 'Media Code'-Block");
            EXPECT_EQ(listing.at(1), "** WARNING : Reported Medium Info Is Correct But Hex Dump Is Incomplete");
        } else {
            EXPECT_EQ(listing.at(0), "** INFO : Hex Dump Of 'Media Code'-Block Listed Below") << row.name;
        }
    }
}

TEST(PrerecordedDecoder, CapacityManufacturerAndApplicationCode) {
    struct Row {
        const char* name;
        std::string part1, part2;
        std::uint8_t application;
        const char* manufacturerLabel;
        const char* udi;
        const char* applicationLabel;
    };
    const Row rows[] = {
        {"both parts", "ABCDEF", "01", 0x40, "[ABCDEF01]", "[DVD-R:ABCDEF01]", "[Unrestricted Use : Consumer Purpose]"},
        {"no parts", "", "", 0x00, "[Not Present On Disc]", "[DVD-R:NO_ID_PRESENT]",
         "[Restricted Use : General Purpose]"},
        {"second part only", "", "RG20", 0x01, "[RG20]", "[DVD-R:RG20]", "[Restricted Use : Authoring Purpose]"},
        {"special purpose", "MCC 03", "RG20", 0x3F, "[MCC 03RG20]", "[DVD-R:MCC 03RG20]",
         "[Restricted Use : Special Purpose]"},
    };
    for (const Row& row : rows) {
        MinusDisc disc;
        disc.Part1 = row.part1;
        disc.Part2 = row.part2;
        disc.ApplicationCode = row.application;
        DiscRig rig(ProfileFromJson(disc.Json()));
        rig.Identify();
        const MinusSheetValues& minus = rig.State.Sheets.Minus;
        EXPECT_EQ(minus.Manufacturer, row.manufacturerLabel) << row.name;
        EXPECT_EQ(minus.DiscIdentification, row.udi) << row.name;
        EXPECT_EQ(minus.DiscApplicationCode, row.applicationLabel) << row.name;
        EXPECT_EQ(minus.DiscCapacity, "[2,297,856 Sectors = 4,488.0 MB = 4.38 GB]") << row.name;
        EXPECT_EQ(rig.State.Sheets.Active, SheetId::Minus);
        EXPECT_EQ(rig.State.DiscKind, DiscKindMinus);
    }
}

TEST(PrerecordedDecoder, RecordOfADvdRInOrder) {
    MinusDisc disc;
    disc.ExtensionCode = 2;
    disc.FieldCount = 13;
    disc.Part1 = "MCC 03";
    disc.Part2 = "RG20";
    disc.Speeds = R"([{"wrc": 0, "kbps": 5540}, {"wrc": 0, "kbps": 11080}, {"wrc": 1, "kbps": 7000}])";
    DiscRig rig(ProfileFromJson(disc.Json()));
    rig.Identify();
    ExpectGolden(rig.Record(), "dvd-r.record");
}

TEST(PrerecordedBlock, ParsesEveryFieldAndFlag) {
    std::vector<std::uint8_t> block(256, 0);
    for (std::size_t k = 0; k < 17; ++k)
        block[8 * k] = std::uint8_t(k + 1);
    block[1] = 0x41;
    block[2] = 0x02;
    block[3] = 0xFD;
    block[4] = 0x9F;
    block[5] = 0x00;
    block[6] = 0x43;
    const std::string part1 = "ABCDEF", part2 = "GHIJKL";
    std::copy(part1.begin(), part1.end(), block.begin() + 17);
    std::copy(part2.begin(), part2.end(), block.begin() + 25);
    const PrerecordedFields fields = ParsePrerecordedBlock(block);
    EXPECT_EQ(fields.ApplicationCode, 0x41);
    EXPECT_TRUE(fields.IsMinusRw());
    EXPECT_EQ(fields.Capacity(), 2297856u);
    EXPECT_EQ(fields.ExtensionCode, 3);
    EXPECT_EQ(fields.ManufacturerId(), "ABCDEFGHIJKL");
    EXPECT_EQ(fields.FieldIds[16], 17);
    EXPECT_EQ(fields.Declared(), (SpeedFlags{true, true, true}));
    EXPECT_EQ(fields.FromFields(), (SpeedFlags{true, true, true}));
    block.assign(256, 0);
    block[0] = 7;
    EXPECT_EQ(ParsePrerecordedBlock(block).FromFields(), (SpeedFlags{true, false, false}));
    // Last address 0 gives the largest capacity without overflow.
    EXPECT_EQ(ParsePrerecordedBlock(block).Capacity(), (1u << 28) - 0x30000u);
}

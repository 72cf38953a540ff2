// DVD-R/-RW identification from the pre-recorded information (format 0Eh).
#include "support/DecodeRig.h"
#include "support/MinusDisc.h"

#include "decode/PrerecordedBlock.h"
#include "decode/PrerecordedDescription.h"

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
        DecodeRig rig(ProfileFromJson(disc.Json()));
        rig.Options.ReduceTransferLength = row.partial;
        rig.DecodeMinus();
        ASSERT_TRUE(rig.Succeeded) << row.name;
        EXPECT_EQ(rig.Sheets.Minus.RecordingSpeeds, row.label) << row.name;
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

TEST(PrerecordedDecoder, DescriptionOfTypeCapacityManufacturerAndApplicationCode) {
    struct Row {
        const char* name;
        bool minusRw;
        std::string part1, part2;
        std::uint8_t application;
        const char* type;
        const char* manufacturerLabel;
        const char* udi;
        const char* applicationLabel;
        std::vector<std::string> lines; // DISC_TYPE .. DISC_APP_CODE
    };
    const Row rows[] = {
        {"both parts",
         false,
         "ABCDEF",
         "01",
         0x40,
         "[DVD-R]",
         "[ABCDEF01]",
         "[DVD-R:ABCDEF01]",
         "[Unrestricted Use : Consumer Purpose]",
         {"DISC_TYPE=DVD-R", "BLANK_DISC_CAPACITY=2297856", "MANUFACTURER_ID=ABCDEF01",
          "MEDIA_TYPE_ID=NOT_SUPPORTED_BY_THIS_DISC_TYPE", "PRODUCT_REV=NOT_SUPPORTED_BY_THIS_DISC_TYPE",
          "DISC_APP_CODE=Unrestricted Use : Consumer Purpose"}},
        {"no parts, DVD-RW",
         true,
         "",
         "",
         0x00,
         "[DVD-RW]",
         "[Not Present On Disc]",
         "[DVD-RW:NO_ID_PRESENT]",
         "[Restricted Use : General Purpose]",
         {"DISC_TYPE=DVD-RW", "BLANK_DISC_CAPACITY=2297856", "MANUFACTURER_ID=NO_ID_PRESENT",
          "MEDIA_TYPE_ID=NOT_SUPPORTED_BY_THIS_DISC_TYPE", "PRODUCT_REV=NOT_SUPPORTED_BY_THIS_DISC_TYPE",
          "DISC_APP_CODE=Restricted Use : General Purpose"}},
    };
    for (const Row& row : rows) {
        MinusDisc disc;
        disc.MinusRw = row.minusRw;
        disc.Part1 = row.part1;
        disc.Part2 = row.part2;
        disc.ApplicationCode = row.application;
        const DiscDescription described = DescribePrerecordedBlock(disc.Block());
        EXPECT_TRUE(described.Identified) << row.name;
        EXPECT_EQ(described.Sheet, SheetId::Minus) << row.name;
        EXPECT_EQ(described.Value(Field::DiscType), row.type) << row.name;
        EXPECT_EQ(described.Value(Field::Manufacturer), row.manufacturerLabel) << row.name;
        EXPECT_EQ(described.Value(Field::DiscIdentification), row.udi) << row.name;
        EXPECT_EQ(described.Value(Field::DiscApplicationCode), row.applicationLabel) << row.name;
        EXPECT_EQ(described.Value(Field::DiscCapacity), "[2,297,856 Sectors = 4,488.0 MB = 4.38 GB]") << row.name;
        std::vector<std::string> lines(described.RecordLines.begin(), described.RecordLines.begin() + 6);
        EXPECT_EQ(lines, row.lines) << row.name;
        const std::string bare = std::string(row.udi).substr(1, std::string(row.udi).size() - 2);
        EXPECT_EQ(described.RecordLines.back(), "UNIQUE_DISC_ID=" + bare) << row.name;
        EXPECT_EQ(described.PasteLines.at(1).substr(0, 15), "DVD Media Code=") << row.name;
    }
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

// DVD+R/+RW identification from the ADIP (format 11h) or its lead-in copy (format 00h).
#include "support/DecodeRig.h"
#include "support/PlusDisc.h"

#include "decode/AdipBlock.h"
#include "decode/AdipDescription.h"

using namespace tavrel;
using namespace tavrel::test;

namespace {

// The description of a disc's block as method 1 reads it.
DiscDescription Described(const PlusDisc& disc) {
    const std::vector<std::uint8_t> block = disc.Block();
    return DescribeAdipBlock(block, ParseAdipBlock(block).Capacity());
}

// Lines from the first one with `key` on.
std::vector<std::string> LinesFrom(const std::vector<std::string>& lines, const std::string& key) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(key + "=", 0) == 0)
            return std::vector<std::string>(lines.begin() + long(i), lines.end());
    return {};
}

int StatusCount(const DiscDescription& described, const std::string& text) {
    const auto lines = described.Texts(DescriptionMessage::Target::Status);
    return int(std::count(lines.begin(), lines.end(), text));
}

} // namespace

TEST(AdipDecoder, RecordingSpeedsFromTheExtendedInformationBlocks) {
    struct Row {
        const char* name;
        std::uint8_t category;
        std::uint8_t indicators;
        std::vector<std::uint8_t> versions;
        const char* label;
        std::vector<std::string> speedLines; // DISC_REC_SPEED lines, COUNT included
        int upgradeWarnings;
    };
    const Row rows[] = {
        {"blank DVD+R, no block", 0xA1, 0x00, {}, "[2.4x]", {"DISC_REC_SPEED_01=2.4", "DISC_REC_SPEED_COUNT=1"}, 0},
        {"DVD+R, one 4x block",
         0xA1,
         0x01,
         {1},
         "[2.4x - 4x]",
         {"DISC_REC_SPEED_01=2.4", "DISC_REC_SPEED_02=4", "DISC_REC_SPEED_COUNT=2"},
         0},
        {"DVD+R, 4x and 8x",
         0xA1,
         0x03,
         {1, 2},
         "[2.4x - 4x - 8x]",
         {"DISC_REC_SPEED_01=2.4", "DISC_REC_SPEED_02=4", "DISC_REC_SPEED_03=8", "DISC_REC_SPEED_COUNT=3"},
         0},
        {"same bytes on a DVD+RW",
         0x92,
         0x03,
         {1, 2},
         "[2.4x - 4x - EI1x]",
         {"DISC_REC_SPEED_01=2.4", "DISC_REC_SPEED_02=4", "DISC_REC_SPEED_03=EI1", "DISC_REC_SPEED_COUNT=3"},
         1},
        {"two unknown blocks warn once",
         0xA1,
         0x07,
         {1, 3, 4},
         "[2.4x - 4x - EI2x - EI3x]",
         {"DISC_REC_SPEED_01=2.4", "DISC_REC_SPEED_02=4", "DISC_REC_SPEED_03=EI2", "DISC_REC_SPEED_04=EI3",
          "DISC_REC_SPEED_COUNT=4"},
         1},
        {"unused block and unknown version skipped",
         0xA1,
         0x07,
         {0, 9, 2},
         "[2.4x - 8x]",
         {"DISC_REC_SPEED_01=2.4", "DISC_REC_SPEED_02=8", "DISC_REC_SPEED_COUNT=2"},
         0},
        {"indicator bits above 5 ignored",
         0xA1,
         0xC0,
         {},
         "[2.4x]",
         {"DISC_REC_SPEED_01=2.4", "DISC_REC_SPEED_COUNT=1"},
         0},
    };
    for (const Row& row : rows) {
        PlusDisc disc;
        disc.Category = row.category;
        disc.Indicators = row.indicators;
        disc.BlockVersions = row.versions;
        const DiscDescription described = Described(disc);
        EXPECT_TRUE(described.Identified) << row.name;
        EXPECT_EQ(described.Value(Field::RecordingSpeeds), row.label) << row.name;
        auto lines = LinesFrom(described.RecordLines, "DISC_REC_SPEED_01");
        lines.resize(std::min(lines.size(), row.speedLines.size()));
        EXPECT_EQ(lines, row.speedLines) << row.name;
        EXPECT_EQ(StatusCount(described, "Unknown Write Speeds Have Been Detected (EIx)"), row.upgradeWarnings)
            << row.name;
        EXPECT_EQ(StatusCount(described, "An Upgrade Of 'Tavrel' Is Recommended"), row.upgradeWarnings) << row.name;
    }
}

TEST(AdipDecoder, UnknownBlockVersionIsReportedAndSkipped) {
    PlusDisc disc;
    disc.Indicators = 0x02;
    disc.BlockVersions = {0, 7};
    const DiscDescription described = Described(disc);
    EXPECT_EQ(StatusCount(described, "Error : Unknown Version Info Found In Extended Information Block 1"), 1);
    EXPECT_TRUE(described.Identified);
}

TEST(AdipDecoder, CapacityTypeAndDualLayerThreshold) {
    struct Row {
        std::uint32_t capacity;
        const char* type;
        const char* record;
        const char* udiPrefix;
    };
    const Row rows[] = {
        {2295104, "[DVD+R]", "DISC_TYPE=DVD+R", "[DVD+R:"},
        {3000000, "[DVD+R]", "DISC_TYPE=DVD+R", "[DVD+R:"},
        {3000001, "[DVD+R DL]", "DISC_TYPE=DVD+R-DL", "[DVD+R-DL:"},
    };
    for (const Row& row : rows) {
        PlusDisc disc;
        disc.Capacity = row.capacity;
        const DiscDescription described = Described(disc);
        EXPECT_EQ(described.Value(Field::DiscType), row.type);
        EXPECT_EQ(LinesFrom(described.RecordLines, "DISC_TYPE").at(0), row.record);
        EXPECT_EQ(LinesFrom(described.RecordLines, "BLANK_DISC_CAPACITY").at(0),
                  "BLANK_DISC_CAPACITY=" + std::to_string(row.capacity));
        EXPECT_EQ(described.Value(Field::DiscIdentification).rfind(row.udiPrefix, 0), 0u);
    }
    EXPECT_EQ(Described(PlusDisc{}).Value(Field::DiscCapacity), "[2,295,104 Sectors = 4,482.6 MB = 4.38 GB]");
}

TEST(AdipBlock, CapacityOfOneAndTwoLayers) {
    // A blank 8.5 GB DVD+R DL: layer 0 from 030000h to 22D7FFh, layer 1 (opposite track path) from
    // DD2800h to FCFFFFh.
    struct Row {
        const char* name;
        std::uint8_t structure;
        std::uint32_t last;
        std::uint32_t layerZeroEnd;
        std::uint32_t capacity;
        const char* type;
    };
    const Row rows[] = {
        {"blank 8.5 GB DVD+R DL", 0x21, 0xFCFFFF, 0x0022D7FF, 4173824, "[DVD+R DL]"},
        {"byte 12 ignored", 0x21, 0xFCFFFF, 0xFF22D7FF, 4173824, "[DVD+R DL]"},
        {"other structure bits ignored", 0x31, 0xFCFFFF, 0x0022D7FF, 4173824, "[DVD+R DL]"},
        {"layer 0 ends at the start", 0x21, 0xFCFFFF, 0x030000, 2, "[DVD+R]"},
        {"layer 0 of 1,500,000 sectors is no DL", 0x21, 0xFCFFFF, 0x030000 + 1499999, 3000000, "[DVD+R]"},
        {"layer 0 of 1,500,001 sectors is a DL", 0x21, 0xFCFFFF, 0x030000 + 1500000, 3000002, "[DVD+R DL]"},
        {"layer 0 end below the start: as one layer", 0x21, 0xFCFFFF, 0x02FFFF, 16384000, "[DVD+R DL]"},
        {"one layer: bytes 13-15 ignored", 0x01, 0x26053F, 0x0022D7FF, 2295104, "[DVD+R]"},
        {"layer field 10b is not two layers", 0x41, 0x26053F, 0x0022D7FF, 2295104, "[DVD+R]"},
    };
    for (const Row& row : rows) {
        PlusDisc disc;
        disc.Structure = row.structure;
        disc.Capacity = row.last - disc.Start + 1;
        disc.LayerZeroEnd = row.layerZeroEnd;
        const AdipFields fields = ParseAdipBlock(disc.Block());
        EXPECT_EQ(fields.Capacity(), row.capacity) << row.name;
        const DiscDescription described = Described(disc);
        EXPECT_EQ(described.Value(Field::DiscType), row.type) << row.name;
        EXPECT_EQ(LinesFrom(described.RecordLines, "BLANK_DISC_CAPACITY").at(0),
                  "BLANK_DISC_CAPACITY=" + std::to_string(row.capacity))
            << row.name;
    }
    PlusDisc blankDl;
    blankDl.Structure = 0x21;
    blankDl.Capacity = 0xFCFFFF - blankDl.Start + 1;
    blankDl.LayerZeroEnd = 0x22D7FF;
    EXPECT_EQ(Described(blankDl).Value(Field::DiscCapacity), "[4,173,824 Sectors = 8,152.0 MB = 7.96 GB]");
}

TEST(AdipDecoder, ShippedDualLayerProfileShowsItsCapacity) {
    DecodeRig rig(ShippedProfile("dvd+r-dl"));
    ASSERT_TRUE(rig.DecodePlus());
    EXPECT_EQ(rig.Sheets.Plus.DiscType, "[DVD+R DL]");
    EXPECT_EQ(rig.Sheets.Plus.DiscCapacity, "[4,173,824 Sectors = 8,152.0 MB = 7.96 GB]");
    EXPECT_EQ(rig.RecordFrom("BLANK_DISC_CAPACITY").at(0), "BLANK_DISC_CAPACITY=4173824");
}

TEST(AdipDecoder, IdentifiersRevisionAndApplicationCode) {
    struct Row {
        const char* name;
        std::string manufacturer, mediaType;
        std::uint8_t revision, application;
        const char* manufacturerLabel;
        const char* mediaTypeLabel;
        const char* revisionLabel;
        const char* applicationLabel;
        const char* udi;
        std::vector<std::string> lines; // MANUFACTURER_ID .. DISC_APP_CODE
    };
    const Row rows[] = {
        {"all present",
         "ABCDEFGH",
         "X01",
         3,
         0,
         "[ABCDEFGH]",
         "[X01]",
         "[003]",
         "[General Purpose]",
         "[DVD+R:ABCDEFGH-X01-003]",
         {"MANUFACTURER_ID=ABCDEFGH", "MEDIA_TYPE_ID=X01", "PRODUCT_REV=003", "DISC_APP_CODE=General Purpose"}},
        {"nothing present",
         "",
         "",
         0,
         12,
         "[Not Present On Disc]",
         "[Not Present On Disc]",
         "[Not Specified]",
         "[Restricted Use :  12]",
         "[DVD+R:NO_ID_PRESENT-??\?-000]",
         {"MANUFACTURER_ID=NO_ID_PRESENT", "MEDIA_TYPE_ID=???", "PRODUCT_REV=000",
          "DISC_APP_CODE=Restricted Use :  12"}},
        {"blanks kept",
         "MCC  ",
         "004",
         0,
         255,
         "[MCC  ]",
         "[004]",
         "[Not Specified]",
         "[Restricted Use : 255]",
         "[DVD+R:MCC  -004-000]",
         {"MANUFACTURER_ID=MCC  ", "MEDIA_TYPE_ID=004", "PRODUCT_REV=000", "DISC_APP_CODE=Restricted Use : 255"}},
    };
    for (const Row& row : rows) {
        PlusDisc disc;
        disc.Manufacturer = row.manufacturer;
        disc.MediaType = row.mediaType;
        disc.Revision = row.revision;
        disc.ApplicationCode = row.application;
        DecodeRig rig(ProfileFromJson(disc.Json()));
        rig.DecodePlus();
        const PlusSheetValues& plus = rig.Sheets.Plus;
        EXPECT_EQ(plus.Manufacturer, row.manufacturerLabel) << row.name;
        EXPECT_EQ(plus.MediaType, row.mediaTypeLabel) << row.name;
        EXPECT_EQ(plus.ProductRevision, row.revisionLabel) << row.name;
        EXPECT_EQ(plus.DiscApplicationCode, row.applicationLabel) << row.name;
        EXPECT_EQ(plus.DiscIdentification, row.udi) << row.name;
        EXPECT_EQ(rig.DiscLabel, row.udi) << row.name;
        auto lines = rig.RecordFrom("MANUFACTURER_ID");
        lines.resize(4);
        EXPECT_EQ(lines, row.lines) << row.name;
        const std::string bare = std::string(row.udi).substr(1, std::string(row.udi).size() - 2);
        EXPECT_EQ(rig.RecordFrom("UNIQUE_DISC_ID").at(0), "UNIQUE_DISC_ID=" + bare) << row.name;
    }
}

TEST(AdipDecoder, MethodOneRefusedThenMethodTwoOnADvdPlusRw) {
    PlusDisc disc;
    disc.Category = 0x12; // the copy's category is not trusted: the hint decides
    disc.Indicators = 0x00;
    disc.BlockVersions = {1};
    disc.Refuse11 = "05/24/00";
    disc.Refuse00 = "";
    disc.PlusRCurrent = false;
    disc.PlusRwCurrent = true;
    DecodeRig rig(ProfileFromJson(disc.Json()));
    rig.DecodePlus(PlusHint::DvdPlusRw); // the hint of a drive reporting DVD+RW only
    ASSERT_TRUE(rig.Succeeded);
    EXPECT_TRUE(rig.StatusHas("ADIP Read M1 Failed : Illegal request - Invalid field in CDB [05/24/00]"));
    EXPECT_TRUE(rig.StatusHas("ADIP Read Method 1 Not Supported ; A Firmware Upgrade Is Recommended"));
    EXPECT_TRUE(rig.StatusHas("ADIP Read Method 2 Completed Without Errors"));
    const PlusSheetValues& plus = rig.Sheets.Plus;
    EXPECT_EQ(plus.DiscType, "[DVD+RW]");
    EXPECT_EQ(plus.DiscCapacity, "[Not Supported By Method 2]");
    EXPECT_EQ(plus.RecordingSpeeds, "[2.4x - 4x]"); // all six blocks examined despite indicators 00h
    EXPECT_EQ(rig.RecordFrom("RETRIEVAL_METHOD").at(0), "RETRIEVAL_METHOD=ADIP_0x00_M2");
    EXPECT_EQ(rig.RecordFrom("BLANK_DISC_CAPACITY").at(0), "BLANK_DISC_CAPACITY=NOT_SUPPORTED_BY_ADIP_0x00_M2");
    const auto listing = rig.Window(LogWindowId::MediaBlock);
    EXPECT_EQ(listing.at(0), "** WARNING : Format 11h (Method 1) Is Recommended ADIP Retrieval Method");
    EXPECT_EQ(listing.at(1), "** WARNING : Format 00h (Method 2) Data May Contain Drive Modified Values");
    EXPECT_EQ(listing.at(2), "** INFO : Hex Dump Of 'Media Code'-Block Listed Below");
}

TEST(AdipBlock, ParsesEveryField) {
    std::vector<std::uint8_t> block(256, 0);
    block[0] = 0xA2;
    block[4] = 0xFF; // reserved: ignored
    block[5] = 0x03;
    block[10] = 0x05;
    block[11] = 0x3F;
    block[17] = 7;
    block[18] = 0xFF;
    for (int i = 0; i < 8; ++i)
        block[std::size_t(19 + i)] = std::uint8_t('A' + i);
    block[27] = 'Z';
    block[30] = 9;
    for (std::size_t n = 0; n < 6; ++n)
        block[64 + 32 * n] = std::uint8_t(n + 1);
    const AdipFields fields = ParseAdipBlock(block);
    EXPECT_EQ(fields.Category, 0xA);
    EXPECT_EQ(fields.FirstSector, 0x030000u);
    EXPECT_EQ(fields.LastSector, 0x00053Fu);
    EXPECT_EQ(fields.ApplicationCode, 7);
    EXPECT_EQ(fields.Indicators, 0x3F);
    EXPECT_EQ(fields.ManufacturerId, "ABCDEFGH");
    EXPECT_EQ(fields.MediaTypeId, "Z");
    EXPECT_EQ(fields.ProductRevision, 9);
    EXPECT_EQ(fields.BlockVersions, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6}));
    // Bytes that did not arrive read as zero.
    EXPECT_EQ(ParseAdipBlock(std::span<const std::uint8_t>(block.data(), 20)).ManufacturerId, "A");
}

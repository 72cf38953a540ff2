// SPDX-License-Identifier: GPL-3.0-or-later
// The BD and CD describe steps: ATIP times as block addresses and capacities, dye and sub-type texts,
// BD disc types, and the fields and record lines of one description each.
#include "decode/AtipDescription.h"
#include "decode/BdDescription.h"

#include <gtest/gtest.h>

using namespace tavrel;

TEST(AtipDescription, TimesAsBlockAddresses) {
    struct Row {
        AtipTime time;
        std::int32_t address;
        std::uint32_t capacity;
    };
    // Addresses as cdrskin prints them for the emulated discs (97:24:01 -> -11849, 79:59:74 -> 359849) and
    // the 97:15:35 example of libburn's documentation; capacity: less the two run-out blocks.
    const Row rows[] = {
        {{97, 24, 1}, -11849, 0},
        {{97, 34, 23}, -11077, 0},
        {{97, 15, 35}, -12490, 0},
        {{79, 59, 74}, 359849, 359847},
        {{74, 43, 0}, 336075, 336073},
        {{0, 2, 0}, 0, 0},
        {{0, 2, 3}, 3, 1},
        {{0, 0, 0}, -150, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(AtipBlockAddress(row.time), row.address) << int(row.time.Minute) << ":" << int(row.time.Second);
        EXPECT_EQ(AtipCapacity(row.time), row.capacity) << int(row.time.Minute) << ":" << int(row.time.Second);
    }
}

TEST(AtipDescription, DyeSubTypeAndFields) {
    struct Row {
        bool rewritable;
        int subType;
        std::uint8_t frame;
        const char* dye;
        const char* fact;
        const char* subTypeText;
    };
    const Row rows[] = {
        {false, 0, 0, "[Long Strategy : Cyanine Or Azo]", "cyanine_or_azo", "[Normal Speed (CLV)]"},
        {false, 1, 4, "[Long Strategy : Cyanine Or Azo]", "cyanine_or_azo", "[High Speed (CAV)]"},
        {false, 7, 5, "[Short Strategy : Phthalocyanine]", "phthalocyanine", "[Type C+]"},
        {false, 2, 69, "[Short Strategy : Phthalocyanine]", "phthalocyanine", "[Type A-]"},
        {true, 0, 1, "[Phase Change (Rewritable)]", "phase_change", "[Standard Speed]"},
        {true, 3, 9, "[Phase Change (Rewritable)]", "phase_change", "[Ultra-Speed+]"},
    };
    for (const Row& row : rows) {
        AtipInformation atip;
        atip.Rewritable = row.rewritable;
        atip.SubType = row.subType;
        atip.LeadInStart = {97, 24, row.frame};
        atip.LastLeadOutStart = {79, 59, 74};
        const DiscDescription description = DescribeAtip(atip);
        ASSERT_TRUE(description.Identified) << row.dye;
        EXPECT_EQ(description.Value(Field::Dye), row.dye) << int(row.frame);
        EXPECT_EQ(description.Facts.Dye, row.fact) << int(row.frame);
        EXPECT_EQ(description.Value(Field::DiscSubType), row.subTypeText) << row.subType;
        EXPECT_EQ(description.Value(Field::DiscType), row.rewritable ? "[CD-RW]" : "[CD-R]");
    }
}

TEST(AtipDescription, RecordLinesOfACdR) {
    AtipInformation atip;
    atip.LeadInStart = {97, 24, 1};
    atip.LastLeadOutStart = {79, 59, 74};
    const DiscDescription description = DescribeAtip(atip);
    EXPECT_EQ(description.Sheet, SheetId::Cd);
    EXPECT_EQ(description.RecordLines,
              (std::vector<std::string>{"BLANK_DISC_CAPACITY=359847", "DISC_TYPE=CD-R", "MANUFACTURER_ID=97m24s01f",
                                        "MEDIA_TYPE_ID=79m59s74f", "PRODUCT_REV=NOT_SUPPORTED_BY_THIS_DISC_TYPE",
                                        "DISC_APP_CODE=NOT_SUPPORTED_BY_THIS_DISC_TYPE", "DISC_REC_SPEED_COUNT=0",
                                        "UNIQUE_DISC_ID=CD-R:97m24s01f-79m59s74f"}));
    EXPECT_EQ(description.Value(Field::AtipLeadIn), "[97:24:01]");
    EXPECT_EQ(description.Value(Field::AtipLeadOut), "[79:59:74]");
    EXPECT_EQ(description.Value(Field::DiscCapacity), "[359,847 Sectors = 702.8 MB = 79:59 Minutes]");
    EXPECT_EQ(description.Value(Field::DiscIdentification), "[CD-R:97m24s01f-79m59s74f]");
    EXPECT_EQ(description.Facts.AtipLeadIn, "97:24:01");
    EXPECT_EQ(description.Facts.AtipLeadOut, "79:59:74");
    EXPECT_FALSE(description.Facts.Layers);
    // A lead-out from minute 90 on is no lead-out: not identified, one error line.
    atip.LastLeadOutStart = {97, 0, 0};
    const DiscDescription refused = DescribeAtip(atip);
    EXPECT_FALSE(refused.Identified);
    EXPECT_TRUE(refused.RecordLines.empty());
    EXPECT_EQ(
        refused.Texts(DescriptionMessage::Target::Status),
        (std::vector<std::string>{"ERROR : ATIP Holds Times That Are Not Valid : Lead-In 97:24:1, Lead-Out 97:0:0"}));
}

TEST(BdDescription, DiscTypesAndRecordLines) {
    EXPECT_EQ(BdDiscTypeTexts(BdDiscKind::Recordable, 0), nullptr);
    EXPECT_STREQ(BdDiscTypeTexts(BdDiscKind::Recordable, 4)->RecordValue, "BD-R-QL");
    EXPECT_EQ(BdDiscTypeTexts(BdDiscKind::Recordable, 5), nullptr);
    EXPECT_STREQ(BdDiscTypeTexts(BdDiscKind::Rewritable, 3)->Label, "[BD-RE TL]");
    EXPECT_EQ(BdDiscTypeTexts(BdDiscKind::Rewritable, 4), nullptr);
    EXPECT_EQ(BdDiscTypeTexts(BdDiscKind::ReadOnly, 1), nullptr);
    EXPECT_EQ(BdDiscTypeTexts(BdDiscKind::Unknown, 1), nullptr);

    BdDiscInformation info;
    info.DiscTypeId = "BDR";
    info.Kind = BdDiscKind::Recordable;
    info.Layers = 1;
    info.UnitCount = 5;
    info.ManufacturerId = "VERBAT";
    info.MediaTypeId = "IMe";
    const DiscDescription description = DescribeBdDiscInformation(info, 12219392, 0x0041);
    ASSERT_TRUE(description.Identified);
    EXPECT_EQ(description.Sheet, SheetId::Bd);
    EXPECT_EQ(description.RecordLines,
              (std::vector<std::string>{"BLANK_DISC_CAPACITY=12219392", "DISC_TYPE=BD-R", "MANUFACTURER_ID=VERBAT",
                                        "MEDIA_TYPE_ID=IMe", "PRODUCT_REV=000",
                                        "DISC_APP_CODE=NOT_SUPPORTED_BY_THIS_DISC_TYPE", "DISC_REC_SPEED_COUNT=0",
                                        "UNIQUE_DISC_ID=BD-R:VERBAT-IMe-000"}));
    EXPECT_TRUE(description.Texts(DescriptionMessage::Target::Status).empty()); // the profile agrees
    EXPECT_EQ(description.Facts.Layers, 1);
    // The maker table's row for VERBAT (resources/maker-ids.tsv).
    EXPECT_EQ(description.Value(Field::ManufacturerName), "[Mitsubishi Chemical Media Co., Ltd.]");
    EXPECT_EQ(description.ManufacturerName, "Mitsubishi Chemical Media Co., Ltd.");

    // Missing IDs stand as on a DVD+R; a BD-RE in a drive reporting BD-R gets one line on the mismatch.
    info.Kind = BdDiscKind::Rewritable;
    info.DiscTypeId = "BDW";
    info.ManufacturerId.clear();
    info.MediaTypeId.clear();
    const DiscDescription noIds = DescribeBdDiscInformation(info, 0, 0x0042);
    ASSERT_TRUE(noIds.Identified);
    EXPECT_EQ(noIds.Value(Field::DiscIdentification), "[BD-RE:NO_ID_PRESENT-??"
                                                      "?-000]");
    EXPECT_EQ(noIds.Value(Field::Manufacturer), "[Not Present On Disc]");
    EXPECT_EQ(noIds.Value(Field::DiscCapacity), "[Not Reported By Drive]");
    EXPECT_EQ(noIds.Texts(DescriptionMessage::Target::Status),
              (std::vector<std::string>{
                  "** WARNING : Drive Reports The Disc As BD-R (Profile 0042h) ; Its Disc Information Says BD-RE"}));
}

// An unknown disc type names its bytes in the shown form: UTF-8, a control byte as "." (found by fuzzing:
// the bytes went into the status line as read).
TEST(BdDescription, UnknownDiscTypeIsNamedInTheShownForm) {
    BdDiscInformation info;
    info.DiscTypeId = "\x01\x06\xff";
    info.Kind = BdDiscKind::Unknown;
    const DiscDescription description = DescribeBdDiscInformation(info, 0, 0x0041);
    EXPECT_FALSE(description.Identified);
    EXPECT_EQ(description.Texts(DescriptionMessage::Target::Status),
              (std::vector<std::string>{"ERROR : Disc Information Names No BD-R Or BD-RE Disc Type [..\xc3\xbf]"}));
}

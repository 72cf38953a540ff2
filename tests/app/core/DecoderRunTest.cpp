// SPDX-License-Identifier: GPL-3.0-or-later
// The decoders inside the identification run: what the run makes of their result (outcome, reset,
// counter, sheet) and the whole record of an identification, opening lines included.
#include "support/DiscRig.h"
#include "support/MinusDisc.h"
#include "support/PlusDisc.h"

using namespace tavrel;
using namespace tavrel::test;

TEST(AdipDecoderInTheRun, BothMethodsRefusedFailsAndResets) {
    PlusDisc disc;
    disc.Refuse11 = "05/24/00";
    disc.Refuse00 = "05/30/02";
    DiscRig rig(ProfileFromJson(disc.Json()));
    rig.Identify();
    EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::DecoderFailed);
    EXPECT_TRUE(rig.StatusHas("ADIP Read M2 Failed : Illegal request - Incompatible medium installed [05/30/02]"));
    EXPECT_TRUE(rig.StatusHas("ADIP Read Method 2 Requires A Written DVD+R/+RW Disc"));
    EXPECT_TRUE(rig.StatusHas("Disc Identification Did Not Complete Successfully"));
    EXPECT_EQ(rig.Record().size(), 10u);
    EXPECT_EQ(rig.State.Sheets.Plus.DiscIdentification, NotAvailable);
    EXPECT_EQ(rig.State.DiscKind, DiscKindNone);
    EXPECT_EQ(rig.State.IdentifyCounter, 0);
}

TEST(AdipDecoderInTheRun, CategoryOtherThanPlusRIsRefused) {
    PlusDisc disc;
    disc.Category = 0x11; // DVD-RAM
    DiscRig rig(ProfileFromJson(disc.Json()));
    rig.Identify();
    EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::DecoderFailed);
    EXPECT_TRUE(rig.StatusHas("Unsupported Disc : A DVD+R Or DVD+RW Disc Is Required."));
    EXPECT_FALSE(rig.StatusHas("** Initiating ADIP Retrieval Method 2 (Copy Of ADIP)"));
}

TEST(AdipDecoderInTheRun, RecordOfADvdPlusRInOrder) {
    PlusDisc disc;
    disc.Indicators = 0x01;
    disc.BlockVersions = {1};
    disc.Speeds = R"([{"wrc": 0, "kbps": 3324}, {"wrc": 0, "kbps": 5540}, {"wrc": 0, "kbps": 11080}])";
    DiscRig rig(ProfileFromJson(disc.Json()));
    rig.Identify();
    ExpectGolden(rig.Record(), "dvd+r-method1.record");
}

TEST(PrerecordedDecoderInTheRun, CapacityManufacturerAndApplicationCode) {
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

TEST(PrerecordedDecoderInTheRun, RecordOfADvdRInOrder) {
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

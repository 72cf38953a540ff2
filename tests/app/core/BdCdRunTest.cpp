// SPDX-License-Identifier: GPL-3.0-or-later
// The BD-R/-RE and CD-R/-RW paths inside the identification run: the shipped profiles, the records in
// order, malformed Disc Information and ATIP replies, and what stays as it was for other discs.
#include "support/DiscRig.h"

#include <cstdio>

using namespace tavrel;
using namespace tavrel::test;

namespace {

// A DI unit of 112 bytes: "DI", the disc type identifier, the layer byte, the IDs and the revision.
std::vector<std::uint8_t> DiUnit(const std::string& discType, std::uint8_t layerByte, const std::string& manufacturer,
                                 const std::string& mediaType, std::uint8_t revision) {
    std::vector<std::uint8_t> unit(112, 0);
    unit[0] = 'D';
    unit[1] = 'I';
    unit[3] = 0x28;
    for (std::size_t i = 0; i < discType.size() && i < 3; ++i)
        unit[8 + i] = std::uint8_t(discType[i]);
    unit[11] = 0x01;
    unit[12] = layerByte;
    unit[13] = 0x01;
    for (std::size_t i = 0; i < manufacturer.size() && i < 6; ++i)
        unit[100 + i] = std::uint8_t(manufacturer[i]);
    for (std::size_t i = 0; i < mediaType.size() && i < 3; ++i)
        unit[106 + i] = std::uint8_t(mediaType[i]);
    unit[111] = revision;
    return unit;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string hex;
    char text[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(text, sizeof text, "%02X ", byte);
        hex += text;
    }
    return hex;
}

// A BD writer holding a disc of the given profile whose Disc Information is `structure` (a JSON object
// for disc.bdStructures.00) and whose blank capacity is 12219392 blocks.
std::string BdProfile(const std::string& structure, const char* mmcProfile = "65", const char* raw = "{}") {
    return R"({"drive": {"vendor": "ACME", "product": "BD WRITER", "features": {"2B": {"write": true},
              "2A": {"write": true}, "2F": {}, "40": {"current": true}, "41": {"write": true}}},
              "disc": {"mmcProfile": )" +
           std::string(mmcProfile) + R"(, "blankCapacity": 12219392, "bdStructures": {"00": )" + structure +
           R"(}}, "performance": [{"wrc": 0, "kbps": 26973}], "raw": )" + raw + "}";
}

// A DVD writer holding a CD-R/-RW (profile 9 or 10) whose ATIP is `atip` (a JSON object for disc.atip).
std::string CdProfile(const std::string& atip, const char* mmcProfile = "9", const std::string& raw = "{}") {
    return R"({"drive": {"vendor": "ACME", "product": "DVD WRITER", "features": {"2B": {"write": true},
              "2A": {"write": true}, "2F": {}}}, "disc": {"mmcProfile": )" +
           std::string(mmcProfile) + R"(, "atip": )" + atip +
           R"(}, "performance": [{"wrc": 0, "kbps": 8467}], "raw": )" + raw + "}";
}

// The ATIP descriptor (the reply without its 4-byte header) with the disc type byte and the two times.
std::string AtipHex(std::uint8_t discType, std::vector<std::uint8_t> leadIn, std::vector<std::uint8_t> leadOut) {
    std::vector<std::uint8_t> bytes(24, 0);
    bytes[0] = 0xD1;
    bytes[2] = discType;
    std::copy(leadIn.begin(), leadIn.end(), bytes.begin() + 4);
    std::copy(leadOut.begin(), leadOut.end(), bytes.begin() + 8);
    return Hex(bytes);
}

} // namespace

TEST(BdCdInTheRun, ShippedProfiles) {
    struct Row {
        const char* profile;
        SheetId sheet;
        int discKind;
        const char* udi;
        const char* discType;
        std::string capacity;
        DiscFacts facts;
    };
    // The values come from the shipped profiles' bytes (scripts/make-profiles.py).
    const Row rows[] = {
        {"bd-r", SheetId::Bd, DiscKindBd, "[BD-R:VERBAT-IMe-000]", "[BD-R]",
         "[12,219,392 Sectors = 23,866.0 MB = 23.31 GB]", DiscFacts{1, {}, {}, {}}},
        {"bd-r-dl", SheetId::Bd, DiscKindBd, "[BD-R-DL:VERBAT-IMf-000]", "[BD-R DL]",
         "[24,438,784 Sectors = 47,732.0 MB = 46.61 GB]", DiscFacts{2, {}, {}, {}}},
        {"bd-re", SheetId::Bd, DiscKindBd, "[BD-RE:VERBAT-IM0-000]", "[BD-RE]",
         "[12,219,392 Sectors = 23,866.0 MB = 23.31 GB]", DiscFacts{1, {}, {}, {}}},
        {"cd-r", SheetId::Cd, DiscKindCd, "[CD-R:97m24s01f-79m59s74f]", "[CD-R]",
         "[359,847 Sectors = 702.8 MB = 79:59 Minutes]", DiscFacts{{}, "97:24:01", "79:59:74", "cyanine_or_azo"}},
        {"cd-rw", SheetId::Cd, DiscKindCd, "[CD-RW:97m34s23f-79m59s74f]", "[CD-RW]",
         "[359,847 Sectors = 702.8 MB = 79:59 Minutes]", DiscFacts{{}, "97:34:23", "79:59:74", "phase_change"}},
    };
    for (const Row& row : rows) {
        DiscRig rig(ShippedProfile(row.profile));
        rig.Identify();
        EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::Identified) << row.profile;
        EXPECT_EQ(rig.State.Sheets.Active, row.sheet) << row.profile;
        EXPECT_EQ(rig.State.DiscKind, row.discKind) << row.profile;
        EXPECT_EQ(rig.State.Sheets.Identification(row.sheet), row.udi) << row.profile;
        EXPECT_EQ(*rig.State.Sheets.Value(row.sheet, Field::DiscType), row.discType) << row.profile;
        EXPECT_EQ(*rig.State.Sheets.Value(row.sheet, Field::DiscCapacity), row.capacity) << row.profile;
        EXPECT_EQ(rig.State.Sheets.Facts, row.facts) << row.profile;
        EXPECT_EQ(rig.State.Submission->DiscLabel, row.udi) << row.profile;
        EXPECT_EQ(rig.State.IdentifyCounter, 1) << row.profile;
        // The DVD sheets keep their reset texts.
        EXPECT_EQ(rig.State.Sheets.Plus.DiscIdentification, NotAvailable) << row.profile;
        EXPECT_EQ(rig.State.Sheets.Minus.DiscIdentification, NotAvailable) << row.profile;
    }
}

TEST(BdCdInTheRun, RecordOfABdRInOrder) {
    DiscRig rig(ShippedProfile("bd-r"));
    rig.Identify();
    ExpectGolden(rig.Record(), "bd-r.record");
}

TEST(BdCdInTheRun, RecordOfACdRInOrder) {
    DiscRig rig(ShippedProfile("cd-r"));
    rig.Identify();
    ExpectGolden(rig.Record(), "cd-r.record");
}

TEST(BdCdInTheRun, BdDiscTypesByLayerCount) {
    struct Row {
        const char* discType;
        std::uint8_t layerByte;
        const char* record;
        const char* udi;
        const char* layers;
    };
    const Row rows[] = {
        {"BDR", 0x10, "DISC_TYPE=BD-R", "[BD-R:VERBAT-IMe-001]", "[1 Layer]"},
        {"BDR", 0x22, "DISC_TYPE=BD-R-DL", "[BD-R-DL:VERBAT-IMe-001]", "[2 Layers]"},
        {"BDR", 0x30, "DISC_TYPE=BD-R-TL", "[BD-R-TL:VERBAT-IMe-001]", "[3 Layers]"},
        {"BDR", 0x42, "DISC_TYPE=BD-R-QL", "[BD-R-QL:VERBAT-IMe-001]", "[4 Layers]"},
        {"BDW", 0x10, "DISC_TYPE=BD-RE", "[BD-RE:VERBAT-IMe-001]", "[1 Layer]"},
        {"BDW", 0x20, "DISC_TYPE=BD-RE-DL", "[BD-RE-DL:VERBAT-IMe-001]", "[2 Layers]"},
        {"BDW", 0x30, "DISC_TYPE=BD-RE-TL", "[BD-RE-TL:VERBAT-IMe-001]", "[3 Layers]"},
    };
    for (const Row& row : rows) {
        DiscRig rig(ProfileFromJson(
            BdProfile(R"({"hex": ")" + Hex(DiUnit(row.discType, row.layerByte, "VERBAT", "IMe", 1)) + "\"}")));
        rig.Identify();
        EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::Identified) << row.record;
        EXPECT_EQ(LineCount(rig.Record(), row.record), 1) << row.record;
        EXPECT_EQ(rig.State.Sheets.Bd.DiscIdentification, row.udi) << row.record;
        EXPECT_EQ(rig.State.Sheets.Bd.Layers, row.layers) << row.record;
        EXPECT_EQ(rig.State.Sheets.Bd.ProductRevision, "[001]") << row.record;
    }
}

TEST(BdCdInTheRun, MalformedDiscInformationGivesClearLines) {
    std::vector<std::uint8_t> noIdentifier = DiUnit("BDR", 0x10, "VERBAT", "IMe", 0);
    noIdentifier[0] = 'X';
    std::vector<std::uint8_t> garbage = DiUnit("BDR", 0x10, "", "", 0);
    const std::vector<std::uint8_t> oddId = {0x01, 0x1B, 0x7F, 0x81, 'A', 0x0A};
    std::copy(oddId.begin(), oddId.end(), garbage.begin() + 100);
    garbage[106] = 0x09;
    struct Row {
        const char* name;
        std::string structure;
        RunOutcome outcome;
        const char* line;
    };
    const Row rows[] = {
        {"short reply", R"({"sense": "05/24/00"})", RunOutcome::UnsupportedMedium,
         "ERROR : BD Disc Information Too Short : 64 Bytes Of At Least 116"},
        {"no DI", R"({"hex": ")" + Hex(noIdentifier) + "\"}", RunOutcome::UnsupportedMedium,
         "ERROR : BD Disc Information Does Not Begin With \"DI\""},
        {"zero layers", R"({"hex": ")" + Hex(DiUnit("BDR", 0x00, "VERBAT", "IMe", 0)) + "\"}",
         RunOutcome::DecoderFailed, "ERROR : Disc Information Reports 0 Recording Layers ; A BD-R Has 1 To 4"},
        {"five layers", R"({"hex": ")" + Hex(DiUnit("BDR", 0x50, "VERBAT", "IMe", 0)) + "\"}",
         RunOutcome::DecoderFailed, "ERROR : Disc Information Reports 5 Recording Layers ; A BD-R Has 1 To 4"},
        {"four-layer BD-RE", R"({"hex": ")" + Hex(DiUnit("BDW", 0x40, "VERBAT", "IMe", 0)) + "\"}",
         RunOutcome::DecoderFailed, "ERROR : Disc Information Reports 4 Recording Layers ; A BD-RE Has 1 To 3"},
        {"unknown disc type", R"({"hex": ")" + Hex(DiUnit("B\x01Z", 0x10, "VERBAT", "IMe", 0)) + "\"}",
         RunOutcome::UnsupportedMedium, "ERROR : BD Disc Information Names An Unknown Disc Type [B.Z]"},
        {"garbage IDs", R"({"hex": ")" + Hex(garbage) + "\"}", RunOutcome::Identified,
         "** WARNING : Disc Information Holds IDs With Bytes That Are Not Text (Shown As Read)"},
        {"refused", R"({"sense": "05/24/00"})", RunOutcome::UnsupportedMedium, "Unsupported Medium Detected"},
    };
    // The short reply's data length field counts 62 bytes after itself: the header and 60 bytes of a unit.
    const std::string shortReply = R"({"AD-BD-00": {"hex": "00 3E 00 00 )" +
                                   Hex(DiUnit("BDR", 0x10, "VERBAT", "IMe", 0)).substr(0, 3 * 60) + "\"}}";
    for (const Row& row : rows) {
        const bool isShort = std::string(row.name) == "short reply";
        DiscRig rig(ProfileFromJson(BdProfile(row.structure, "65", isShort ? shortReply.c_str() : "{}")));
        rig.Identify();
        EXPECT_EQ(rig.Run->LastOutcome(), row.outcome) << row.name;
        EXPECT_TRUE(rig.StatusHas(row.line)) << row.name << "\n" << ::testing::PrintToString(rig.Status());
        if (row.outcome != RunOutcome::Identified) {
            EXPECT_EQ(rig.Record().size(), 10u) << row.name; // the reset leaves the opening lines only
            EXPECT_EQ(rig.State.Sheets.Bd.DiscIdentification, NotAvailable) << row.name;
        }
        if (row.outcome == RunOutcome::UnsupportedMedium) {
            EXPECT_FALSE(rig.StatusHas("BD-R/-RE Medium Detected. Starting Identification...")) << row.name;
        }
    }
    // The garbage IDs reach the record without control bytes and the sheet as characters.
    DiscRig rig(ProfileFromJson(BdProfile(R"({"hex": ")" + Hex(garbage) + "\"}")));
    rig.Identify();
    for (const std::string& line : rig.Record())
        for (char c : line)
            EXPECT_FALSE((c >= 0 && c < 0x20) || c == 0x7F) << line;
}

TEST(BdCdInTheRun, PressedBdRomEndsAsAnUnsupportedMedium) {
    for (const char* type : {"BDO", "BDU"}) {
        DiscRig rig(ProfileFromJson(BdProfile(R"({"hex": ")" + Hex(DiUnit(type, 0x10, "", "", 0)) + "\"}", "64")));
        rig.Identify();
        EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::UnsupportedMedium) << type;
        const std::vector<std::string> status = rig.Status();
        ASSERT_GE(status.size(), 2u) << type;
        EXPECT_EQ(
            std::vector<std::string>(status.end() - 2, status.end()),
            (std::vector<std::string>{"Unsupported Medium Detected",
                                      "Disc Identification Requires DVD+R/+RW or DVD-R/-RW Media And Matching Writer"}))
            << type;
        EXPECT_FALSE(rig.StatusHas("BD-R/-RE Medium Detected. Starting Identification...")) << type;
    }
}

TEST(BdCdInTheRun, BdRReportedAsBdRomIsIdentifiedWithOneLineOnTheMismatch) {
    DiscRig rig(
        ProfileFromJson(BdProfile(R"({"hex": ")" + Hex(DiUnit("BDR", 0x10, "VERBAT", "IMe", 0)) + "\"}", "64")));
    rig.Identify();
    EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::Identified);
    EXPECT_EQ(rig.StatusCount("** WARNING : Drive Reports The Disc As BD-ROM (Profile 0040h) ; Its Disc Information "
                              "Says BD-R"),
              1);
    EXPECT_EQ(rig.State.Sheets.Bd.DiscType, "[BD-R]");
}

TEST(BdCdInTheRun, BlankCapacityFromTrackInformationWhenFormatCapacitiesFail) {
    const std::string unit = R"({"hex": ")" + Hex(DiUnit("BDR", 0x10, "VERBAT", "IMe", 0)) + "\"}";
    DiscRig fallback(ProfileFromJson(BdProfile(unit, "65", R"({"23": {"sense": "05/20/00"}})")));
    fallback.Identify();
    EXPECT_EQ(LineCount(fallback.Record(), "BLANK_DISC_CAPACITY=12219392"), 1);
    DiscRig neither(
        ProfileFromJson(BdProfile(unit, "65", R"({"23": {"sense": "05/20/00"}, "52": {"sense": "05/20/00"}})")));
    neither.Identify();
    EXPECT_EQ(neither.Run->LastOutcome(), RunOutcome::Identified);
    EXPECT_EQ(LineCount(neither.Record(), "BLANK_DISC_CAPACITY=NOT_REPORTED_BY_DRIVE"), 1);
    EXPECT_EQ(neither.State.Sheets.Bd.DiscCapacity, "[Not Reported By Drive]");
    EXPECT_TRUE(neither.StatusHas("** WARNING : Drive Reported No Blank Disc Capacity"));
}

TEST(BdCdInTheRun, MalformedAtipGivesClearLines) {
    struct Row {
        const char* name;
        std::string atip;
        const char* mmcProfile;
        RunOutcome outcome;
        const char* line;
    };
    const Row rows[] = {
        {"short reply", R"({"sense": "05/24/00"})", "9", RunOutcome::UnsupportedMedium,
         "ERROR : ATIP Too Short : 12 Bytes Of At Least 15"},
        {"bit 7 of byte 6 clear", R"({"hex": ")" + AtipHex(0x00, {97, 24, 1}, {79, 59, 74}) + "\"}", "9",
         RunOutcome::UnsupportedMedium, "Unsupported Medium Detected"},
        {"second 60", R"({"hex": ")" + AtipHex(0x80, {97, 60, 1}, {79, 59, 74}) + "\"}", "9", RunOutcome::DecoderFailed,
         "ERROR : ATIP Holds Times That Are Not Valid : Lead-In 97:60:1, Lead-Out 79:59:74"},
        {"frame 75", R"({"hex": ")" + AtipHex(0x80, {97, 24, 1}, {79, 59, 75}) + "\"}", "9", RunOutcome::DecoderFailed,
         "ERROR : ATIP Holds Times That Are Not Valid : Lead-In 97:24:1, Lead-Out 79:59:75"},
        {"no capacity", R"({"hex": ")" + AtipHex(0x80, {97, 24, 1}, {0, 0, 0}) + "\"}", "9", RunOutcome::DecoderFailed,
         "ERROR : ATIP Holds Times That Are Not Valid : Lead-In 97:24:1, Lead-Out 0:0:0"},
        {"refused", R"({"sense": "05/24/00"})", "10", RunOutcome::UnsupportedMedium, "Unsupported Medium Detected"},
    };
    // The short reply's data length field counts 10 bytes after itself: it ends inside the lead-out time.
    const std::string shortReply = R"({"43-04": {"hex": "00 0A 00 00 D1 00 80 00 61 18 01 00"}})";
    for (const Row& row : rows) {
        const bool isShort = std::string(row.name) == "short reply";
        DiscRig rig(ProfileFromJson(CdProfile(row.atip, row.mmcProfile, isShort ? shortReply : "{}")));
        rig.Identify();
        EXPECT_EQ(rig.Run->LastOutcome(), row.outcome) << row.name;
        EXPECT_TRUE(rig.StatusHas(row.line)) << row.name << "\n" << ::testing::PrintToString(rig.Status());
        EXPECT_EQ(rig.Record().size(), 10u) << row.name;
    }
}

TEST(BdCdInTheRun, AtipOnlyWithACdProfile) {
    // A CD-R ATIP in a drive that reports a DVD-ROM profile: the CD path is not taken.
    DiscRig rig(ProfileFromJson(CdProfile(R"({"hex": ")" + AtipHex(0x80, {97, 24, 1}, {79, 59, 74}) + "\"}", "16")));
    rig.Identify();
    EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::UnsupportedMedium);
    EXPECT_EQ(rig.Drive->LastOutcome().Status, StatusComplete); // GET CONFIGURATION was the last command
}

TEST(BdCdInTheRun, DvdDiscsSendNoBdOrCdCommand) {
    for (const char* name : {"dvd+r", "dvd-r", "dvd+rw", "dvd+r-dl"}) {
        DriveProfile profile = ShippedProfile(name);
        // Any BD or CD command would get these refusals, and the run would show them.
        profile.Raw["AD-BD-00"] = {{}, SenseTriple{0x05, 0x20, 0x00}};
        profile.Raw["43-04"] = {{}, SenseTriple{0x05, 0x20, 0x00}};
        DiscRig rig(profile);
        rig.Identify();
        EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::Identified) << name;
        EXPECT_EQ(rig.State.Sheets.Facts, DiscFacts{}) << name;
        EXPECT_EQ(rig.State.Sheets.Bd.DiscIdentification, NotAvailable) << name;
        EXPECT_EQ(rig.State.Sheets.Cd.DiscIdentification, NotAvailable) << name;
        const std::vector<std::string> debug = rig.Window(LogWindowId::Debug);
        EXPECT_EQ(LineCount(debug, "Read Disc Structure (BD) to determine Disc Type...."), 0) << name;
        EXPECT_EQ(LineCount(debug, "Read TOC/PMA/ATIP (ATIP) to determine Disc Type...."), 0) << name;
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The maker table: the shipped table's answers for IDs of every family, the matching rules on small
// tables, and the faults of a table's text.
#include "makers/MakerTable.h"
#include "decode/MakerNames.h"
#include "makers/ShippedMakerTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace tavrel {
namespace {

using namespace std::string_literals;

struct LookUpCase {
    const char* Name;
    MakerFamily Family;
    std::string Id; // raw bytes, padding included
    std::optional<std::string> Company;
};

// Expected companies come from the rows of resources/maker-ids.tsv (their sources in the row); the IDs
// are the shipped emulator profiles' and those of Debian's libburn-doc mediainfo.txt.
const LookUpCase ShippedCases[] = {
    // DVD+R/+RW: the 8 ADIP bytes, NUL or blank padded
    {"plus_exact", MakerFamily::DvdPlus, "RICOHJPN", "Ricoh Company, Ltd."},
    {"plus_nul_padding", MakerFamily::DvdPlus, "MCC\0\0\0\0\0"s, "Mitsubishi Chemical Corporation"},
    {"plus_blank_padding", MakerFamily::DvdPlus, "MKM     ", "Mitsubishi Chemical Media Co., Ltd."},
    {"plus_yuden", MakerFamily::DvdPlus, "YUDEN000", "Taiyo Yuden Co., Ltd."},
    {"plus_inner_blank", MakerFamily::DvdPlus, "CMC MAG\0"s, "CMC Magnetics Corporation"},
    {"plus_prefix", MakerFamily::DvdPlus, "CMCXYZ", "CMC Magnetics Corporation"},
    {"plus_prefix_lge", MakerFamily::DvdPlus, "LGEP16", "LG Electronics Inc."},
    {"plus_case_counts", MakerFamily::DvdPlus, "Prodisc", "Prodisc Technology Inc."},
    {"plus_case_unknown", MakerFamily::DvdPlus, "ricohjpn", std::nullopt},
    {"plus_exact_only", MakerFamily::DvdPlus, "MCCX", std::nullopt},
    {"plus_unknown", MakerFamily::DvdPlus, "NOSUCHID", std::nullopt},
    {"plus_all_padding", MakerFamily::DvdPlus, "\0\0\0\0\0\0\0\0"s, std::nullopt},
    {"plus_minus_only_key", MakerFamily::DvdPlus, "TYG03", std::nullopt},
    // DVD-R/-RW: pre-recorded fields 3 and 4 joined
    {"minus_first_word", MakerFamily::DvdMinus, "MCC 03RG20", "Mitsubishi Chemical Corporation"},
    {"minus_first_word_unlisted", MakerFamily::DvdMinus, "MCC 99ZZ99", "Mitsubishi Chemical Corporation"},
    {"minus_first_word_dot", MakerFamily::DvdMinus, "CMC MAG. AM3", "CMC Magnetics Corporation"},
    {"minus_prefix", MakerFamily::DvdMinus, "TYG03", "Taiyo Yuden Co., Ltd."},
    {"minus_prefix_tdk", MakerFamily::DvdMinus, "TTH02", "TDK Corporation"},
    {"minus_prefix_ritek", MakerFamily::DvdMinus, "RITEKF1", "Ritek Corporation"},
    {"minus_exact_with_slash", MakerFamily::DvdMinus, "JVC/VictorT7", "Victor Company of Japan, Ltd. (JVC)"},
    {"minus_longer_prefix", MakerFamily::DvdMinus, "KIC01RG999", "AMC"},
    {"minus_padding", MakerFamily::DvdMinus, "SONY16D1\0\0\0\0"s, "Sony Corporation"},
    {"minus_first_word_unknown", MakerFamily::DvdMinus, "ZZZ 01RG20", std::nullopt},
    {"minus_word_too_short", MakerFamily::DvdMinus, "MC 03RG20", std::nullopt},
    {"minus_empty", MakerFamily::DvdMinus, "", std::nullopt},
    // BD: the 6 Disc Information bytes
    {"bd_verbatim", MakerFamily::Bd, "VERBAT", "Mitsubishi Chemical Media Co., Ltd."},
    {"bd_nul_padding", MakerFamily::Bd, "SONY\0\0"s, "Sony Corporation"},
    {"bd_tdk", MakerFamily::Bd, "TDKBLD", "TDK Corporation"},
    {"bd_panasonic", MakerFamily::Bd, "MEI\0\0\0"s, "Panasonic Corporation"},
    {"bd_prefix", MakerFamily::Bd, "LGEBRA", "LG Electronics Inc."},
    {"bd_exact_only", MakerFamily::Bd, "VERBATIM", std::nullopt},
    {"bd_unknown", MakerFamily::Bd, "PRODIS", std::nullopt},
    {"bd_no_first_word", MakerFamily::Bd, "SONY X", std::nullopt},
    // CD-R/-RW: the lead-in start, frame rounded down to its ten
    {"cd_taiyo_yuden", MakerFamily::CdAtip, "97:24:01", "Taiyo Yuden Co., Ltd."},
    {"cd_decade_start", MakerFamily::CdAtip, "97:24:00", "Taiyo Yuden Co., Ltd."},
    {"cd_decade_end", MakerFamily::CdAtip, "97:24:09", "Taiyo Yuden Co., Ltd."},
    {"cd_next_decade", MakerFamily::CdAtip, "97:24:10", "Sony Corporation"},
    {"cd_rw_mitsubishi", MakerFamily::CdAtip, "97:34:23", "Mitsubishi Chemical Corporation"},
    {"cd_cmc", MakerFamily::CdAtip, "97:26:66", "CMC Magnetics Corporation"},
    {"cd_minute_96", MakerFamily::CdAtip, "96:43:37", "Ritek Corporation"},
    {"cd_second_code", MakerFamily::CdAtip, "97:49:03", "TDK Corporation"},
    {"cd_unknown_decade", MakerFamily::CdAtip, "97:24:40", std::nullopt},
    {"cd_unknown_second", MakerFamily::CdAtip, "97:59:00", std::nullopt},
    {"cd_no_code", MakerFamily::CdAtip, "00:02:00", std::nullopt},
    {"cd_not_a_time", MakerFamily::CdAtip, "97m24s01f", std::nullopt},
    {"cd_frame_out_of_range", MakerFamily::CdAtip, "97:24:75", std::nullopt},
    {"cd_second_out_of_range", MakerFamily::CdAtip, "97:60:00", std::nullopt},
    {"cd_short", MakerFamily::CdAtip, "97:24:1", std::nullopt},
};

class ShippedTable : public ::testing::TestWithParam<LookUpCase> {};

TEST_P(ShippedTable, NamesTheCompanyOrNothing) {
    const LookUpCase& c = GetParam();
    EXPECT_EQ(LookUpMaker(c.Family, c.Id), c.Company);
}

INSTANTIATE_TEST_SUITE_P(Ids, ShippedTable, ::testing::ValuesIn(ShippedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ShippedTableFile, LoadsFromTheDataFolderWithoutProblems) {
    const ShippedMakers& shipped = ShippedMakerTable();
    EXPECT_TRUE(shipped.Problems.empty()) << (shipped.Problems.empty() ? "" : shipped.Problems.front());
    EXPECT_NE(shipped.Path.find(MakerTableFileName), std::string::npos);
    // The staged copy is the source file.
    const ShippedMakers source = LoadMakerTableFile(TAVREL_TEST_MAKER_TABLE);
    EXPECT_EQ(source.Table.Rows().size(), shipped.Table.Rows().size());
}

TEST(ShippedTableFile, HoldsTheRowsItPromises) {
    const ShippedMakers shipped = LoadMakerTableFile(TAVREL_TEST_MAKER_TABLE);
    ASSERT_TRUE(shipped.Problems.empty());
    int dvdAndBd = 0, minute97 = 0;
    for (const MakerRow& row : shipped.Table.Rows()) {
        if (row.Family != MakerFamily::CdAtip)
            ++dvdAndBd;
        else if (row.Key.rfind("97:", 0) == 0)
            ++minute97;
        EXPECT_FALSE(row.Sources.empty()) << row.Line;
    }
    EXPECT_GE(dvdAndBd, 150);
    EXPECT_GE(minute97, 45);
}

TEST(ShippedTableFile, AMissingOrFaultyFileIsAProblemNotATable) {
    // A folder of this run's own (two runs at once do not meet).
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavrel-makers-" + std::to_string(std::random_device{}()));
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const ShippedMakers none = LoadMakerTableFile((folder / "none.tsv").string());
    EXPECT_TRUE(none.Table.Empty());
    ASSERT_EQ(none.Problems.size(), 1u);
    const std::string faulty = (folder / "faulty.tsv").string();
    std::ofstream(faulty) << "family\tkey\tmatch\tcompany\tsources\tnote\nbd\tSONY\texact\tSony\tx\t\nxx\n";
    const ShippedMakers bad = LoadMakerTableFile(faulty);
    EXPECT_TRUE(bad.Table.Empty());
    ASSERT_EQ(bad.Problems.size(), 1u);
    EXPECT_NE(bad.Problems[0].find("faulty.tsv:3: "), std::string::npos) << bad.Problems[0];
    std::filesystem::remove_all(folder);
}

const char* const Header = "family\tkey\tmatch\tcompany\tsources\tnote\n";

MakerTable Parsed(const std::string& rows) {
    MakerTableOutcome outcome = ParseMakerTable(Header + rows);
    EXPECT_TRUE(outcome.Ok()) << (outcome.Errors.empty() ? "" : outcome.Errors[0].Message);
    return outcome.Table.value_or(MakerTable{});
}

TEST(MakerMatching, ExactBeatsPrefixAndLongerPrefixBeatsShorter) {
    const MakerTable table = Parsed("dvd-\tAB\tprefix:2\tShort\ts\t\n"
                                    "dvd-\tABCD\tprefix:4\tLong\ts\t\n"
                                    "dvd-\tABC\texact\tExact\ts\t\n"
                                    "dvd-\tABCDE\texact\tWhole\ts\t\n");
    EXPECT_EQ(table.Find(MakerFamily::DvdMinus, "ABC"), "Exact");
    EXPECT_EQ(table.Find(MakerFamily::DvdMinus, "ABCDE"), "Whole");
    EXPECT_EQ(table.Find(MakerFamily::DvdMinus, "ABCDX"), "Long");
    EXPECT_EQ(table.Find(MakerFamily::DvdMinus, "ABX"), "Short");
    EXPECT_EQ(table.Find(MakerFamily::DvdMinus, "A"), std::nullopt);
    EXPECT_EQ(table.Find(MakerFamily::DvdPlus, "ABC"), std::nullopt); // rows belong to their family
}

TEST(MakerMatching, TheWholeIdBeatsItsFirstWord) {
    const MakerTable table = Parsed("dvd-\tMCC\texact\tWord\ts\t\n"
                                    "dvd-\tMCC 0\tprefix:5\tWhole\ts\t\n");
    EXPECT_EQ(table.Find(MakerFamily::DvdMinus, "MCC 03RG20"), "Whole");
    EXPECT_EQ(table.Find(MakerFamily::DvdMinus, "MCC 13RG20"), "Word");
    EXPECT_EQ(table.Find(MakerFamily::DvdPlus, "MCC 03RG20"), std::nullopt); // first words are a DVD-R rule
}

TEST(MakerMatching, AnExactLeadInBeatsItsTen) {
    const MakerTable table = Parsed("cd-atip\t97:25:00\tatip\tDecade\ts\t\n"
                                    "cd-atip\t97:25:00\texact\tOld code\ts\t\n");
    EXPECT_EQ(table.Find(MakerFamily::CdAtip, "97:25:00"), "Old code");
    EXPECT_EQ(table.Find(MakerFamily::CdAtip, "97:25:06"), "Decade");
    const MakerRow* row = table.FindRow(MakerFamily::CdAtip, "97:25:06");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Line, 2);
}

struct ParseCase {
    const char* Name;
    std::string Text;
    int Line;
    const char* MessagePart;
};

const ParseCase ParseFaults[] = {
    {"empty", "", 0, "no header"},
    {"only_comments", "# a comment\n", 1, "no header"},
    {"wrong_header", "family\tkey\n", 1, "header"},
    {"too_few_columns", std::string(Header) + "bd\tSONY\texact\tSony\n", 2, "has 4"},
    {"too_many_columns", std::string(Header) + "bd\tSONY\texact\tSony\ts\tn\textra\n", 2, "has 7"},
    {"unknown_family", std::string(Header) + "hd-dvd\tX\texact\tX\ts\t\n", 2, "family"},
    {"empty_key", std::string(Header) + "bd\t\texact\tX\ts\t\n", 2, "key is empty"},
    {"control_in_key",
     std::string(Header) + "bd\tA\x01"
                           "B\texact\tX\ts\t\n",
     2, "printable ASCII"},
    {"bd_key_too_long", std::string(Header) + "bd\tSEVENCH\texact\tX\ts\t\n", 2, "longer than an ID"},
    {"plus_key_too_long", std::string(Header) + "dvd+\tNINECHARS\texact\tX\ts\t\n", 2, "longer than an ID"},
    {"key_padding", std::string(Header) + "dvd-\tMCC \texact\tX\ts\t\n", 2, "blank"},
    {"unknown_match", std::string(Header) + "bd\tSONY\tsuffix\tX\ts\t\n", 2, "match rule"},
    {"prefix_length", std::string(Header) + "bd\tSONY\tprefix:3\tX\ts\t\n", 2, "key's length"},
    {"prefix_no_number", std::string(Header) + "bd\tSONY\tprefix:\tX\ts\t\n", 2, "key's length"},
    {"prefix_junk", std::string(Header) + "bd\tSONY\tprefix:4x\tX\ts\t\n", 2, "key's length"},
    {"atip_for_dvd", std::string(Header) + "dvd+\tSONY\tatip\tX\ts\t\n", 2, "cd-atip rows only"},
    {"atip_key_form", std::string(Header) + "cd-atip\t97-24-00\tatip\tX\ts\t\n", 2, "MM:SS:FF"},
    {"atip_frame_not_ten", std::string(Header) + "cd-atip\t97:24:05\tatip\tX\ts\t\n", 2, "multiple of ten"},
    {"atip_prefix", std::string(Header) + "cd-atip\t97:24:00\tprefix:8\tX\ts\t\n", 2, "exact or atip"},
    {"atip_frame_range", std::string(Header) + "cd-atip\t97:24:80\tatip\tX\ts\t\n", 2, "MM:SS:FF"},
    {"empty_company", std::string(Header) + "bd\tSONY\texact\t\ts\t\n", 2, "company"},
    {"control_in_company", std::string(Header) + "bd\tSONY\texact\tSo\x1b[2Jny\ts\t\n", 2, "company"},
    {"c1_in_company", std::string(Header) + "bd\tSONY\texact\tSo\xc2\x9bny\ts\t\n", 2, "company"},
    {"not_utf8_company", std::string(Header) + "bd\tSONY\texact\tSo\xffny\ts\t\n", 2, "company"},
    {"company_padding", std::string(Header) + "bd\tSONY\texact\tSony \ts\t\n", 2, "company"},
    {"company_too_long", std::string(Header) + "bd\tSONY\texact\t" + std::string(121, 'x') + "\ts\t\n", 2, "company"},
    {"empty_sources", std::string(Header) + "bd\tSONY\texact\tSony\t\t\n", 2, "sources"},
    {"control_in_note", std::string(Header) + "bd\tSONY\texact\tSony\ts\ta\x7f\n", 2, "note"},
    {"duplicate", std::string(Header) + "bd\tSONY\texact\tSony\ts\t\nbd\tSONY\texact\tOther\ts\t\n", 3, "line 2"},
};

class ParseFault : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFault, IsReportedByLineAndGivesNoTable) {
    const ParseCase& c = GetParam();
    const MakerTableOutcome outcome = ParseMakerTable(c.Text);
    EXPECT_FALSE(outcome.Ok());
    ASSERT_EQ(outcome.Errors.size(), 1u);
    EXPECT_EQ(outcome.Errors[0].Line, c.Line);
    EXPECT_NE(outcome.Errors[0].Message.find(c.MessagePart), std::string::npos) << outcome.Errors[0].Message;
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseFault, ::testing::ValuesIn(ParseFaults),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MakerTableParse, AcceptsCommentsBlankLinesCrLfAndTheSameKeyUnderAnotherRule) {
    const MakerTableOutcome outcome = ParseMakerTable("# comment\r\n\r\n"
                                                      "family\tkey\tmatch\tcompany\tsources\tnote\r\n"
                                                      "dvd-\tCMC\texact\tCMC Magnetics Corporation\ts\t\r\n"
                                                      "dvd-\tCMC\tprefix:3\tCMC Magnetics Corporation\ts\tnote\r\n"
                                                      "bd\tCMCMAG\texact\tCMC Magnetics Corporation\ts\t\n"
                                                      "cd-atip\t97:26:60\tatip\tCMC Magnetics Corporation\ts\t");
    ASSERT_TRUE(outcome.Ok());
    ASSERT_EQ(outcome.Table->Rows().size(), 4u);
    EXPECT_EQ(outcome.Table->Rows()[1].Note, "note");
    EXPECT_EQ(outcome.Table->Rows()[1].Match, MakerMatch::Prefix);
    EXPECT_EQ(outcome.Table->Rows()[3].Line, 7);
}

TEST(MakerTableParse, ReportsEachFaultyLineUpToALimit) {
    std::string text = Header;
    for (int i = 0; i < 30; ++i)
        text += "bd\tX\tnone\tX\ts\t\n";
    const MakerTableOutcome outcome = ParseMakerTable(text);
    EXPECT_FALSE(outcome.Ok());
    ASSERT_EQ(outcome.Errors.size(), MaxReportedErrors);
    EXPECT_EQ(outcome.Errors[0].Line, 2);
    EXPECT_EQ(outcome.Errors[1].Line, 3);
}

} // namespace
} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The trace block, the hex dump and the code-to-text tables.
#include "support/FakeClock.h"
#include "support/RecordingCommands.h"
#include "support/ScriptedDrive.h"

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::test;

namespace {

struct TraceRig {
    FakeClock Clock;
    std::unique_ptr<RecordingCommands> Library;

    TraceRig(std::deque<ScriptedAnswer> answers, std::int32_t level, std::int32_t filter) {
        answers.push_front(ScriptedAnswer::Good(InquiryData(5)));
        std::vector<ScriptedBackend::Drive> drives{{"/dev/sr0", {1, 0, 0, 0}, std::move(answers)}};
        Library = std::make_unique<RecordingCommands>(std::make_unique<ScriptedBackend>(drives), Clock);
        Library->SetTrace(level, filter);
        Clock.StepPerReading = 16; // each command takes 16 ms
    }
    std::vector<std::string>& Lines() { return Library->Output.Debug; }
};

} // namespace

TEST(Trace, InquiryThroughThePassThroughAtLevelTwo) {
    TraceRig rig({ScriptedAnswer::Good(InquiryData(5))}, TraceWithData, TraceEveryCommand);
    std::uint8_t buffer[56];
    ASSERT_EQ(rig.Library->Inquiry(buffer), StatusComplete);
    const std::vector<std::string> expected = {
        "** Inquiry : SPTI : SCSISTAT_GOOD (01:00:00) (P1:B0:T0:L0) ",
        "** CDB (06 Bytes) : 12 00 00 00 38 00  (0.016 sec)",
        "** No sense data available (00) - No additional information (00) (00)",
        "** Data transfer (target to host - 0038 Bytes) ",
        "0000 : 05 80 02 32 1f 00 00 00  56 45 4e 44 4f 52 20 20   ...2....VENDOR  ",
        "0010 : 44 56 44 20 57 52 49 54  45 52 20 20 20 20 20 20   DVD WRITER      ",
        "0020 : 31 2e 30 30 00 00 00 00  00 00 00 00 00 00 00 00   1.00............",
        "0030 : 00 00 00 00 00 00 00 00                            ........        ",
        "",
    };
    EXPECT_EQ(rig.Lines(), expected);
}

TEST(Trace, LevelOneHasNoDumpAndFilterOneOnlyFailures) {
    TraceRig rig({ScriptedAnswer::Good(InquiryData(5))}, TraceSummary, TraceEveryCommand);
    std::uint8_t buffer[56];
    rig.Library->Inquiry(buffer);
    EXPECT_EQ(rig.Lines().size(), 5u);
    EXPECT_EQ(rig.Lines().back(), "");

    TraceRig failures({ScriptedAnswer::Good(), ScriptedAnswer::Check(2, 0x3A, 0)}, TraceWithData, TraceFailedCommands);
    failures.Library->TestUnitReady();
    EXPECT_TRUE(failures.Lines().empty());
    failures.Library->TestUnitReady();
    ASSERT_EQ(failures.Lines().size(), 4u);
    EXPECT_EQ(failures.Lines()[2], "** Not ready (02) - Medium not present (3A) (00)");
}

TEST(Trace, FailedDataInEndsAfterTheSenseLine) {
    TraceRig rig({ScriptedAnswer::Check(5, 0x24, 0)}, TraceWithData, TraceEveryCommand);
    std::uint8_t buffer[56];
    rig.Library->Inquiry(buffer);
    ASSERT_EQ(rig.Lines().size(), 4u);
    EXPECT_EQ(rig.Lines()[0], "** Inquiry : SPTI : SCSISTAT_CHECK_CONDITION (04:02:02) (P1:B0:T0:L0) ");
    EXPECT_EQ(rig.Lines()[2], "** Illegal request (05) - Invalid field in CDB (24) (00)");
    EXPECT_EQ(rig.Lines()[3], "");
}

TEST(Trace, TimeoutShowsUserDefinedSense) {
    TraceRig rig({ScriptedAnswer::Timeout()}, TraceWithData, TraceEveryCommand);
    rig.Library->TestUnitReady();
    ASSERT_GE(rig.Lines().size(), 3u);
    EXPECT_EQ(rig.Lines()[2], "** User defined (FF) - Timeout occurred (FF) (FF)");
}

TEST(Trace, FailedDeviceCallAddsTheSystemMessage) {
    TraceRig rig({ScriptedAnswer::DeviceCallFailed(5)}, TraceWithData, TraceEveryCommand);
    rig.Library->TestUnitReady();
    ASSERT_GE(rig.Lines().size(), 2u);
    EXPECT_EQ(rig.Lines()[0], "** Test Unit Ready : SPTI : DeviceIoCtrl error (0005) (04:FF:FF) (P1:B0:T0:L0) ");
    EXPECT_EQ(rig.Lines()[1], "** " + Tools::SystemErrorText(5));
    EXPECT_EQ(rig.Lines()[1].rfind("** (0005) ", 0), 0u);
}

TEST(Trace, LevelThreeDumpsNoBulkData) {
    TraceRig rig({ScriptedAnswer::Good({1, 2, 3})}, TraceWithoutBulkData, TraceEveryCommand);
    std::uint8_t buffer[16] = {};
    rig.Library->SetCommand(10, {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    rig.Library->SetData(buffer, 16, DirectionIn);
    rig.Library->Execute();
    ASSERT_EQ(rig.Lines().size(), 5u);
    EXPECT_EQ(rig.Lines()[0].rfind("** Read (10) : ", 0), 0u);
    EXPECT_EQ(rig.Lines()[3], "** Data transfer (target to host - 0010 Bytes) ");
}

class DumpCollector final : public Tools {
public:
    std::vector<std::string> Lines;
    void OnListingLine(std::string_view text) override { Lines.emplace_back(text); }
};

TEST(HexDump, TwentySixBytes) {
    const std::string text = "VENDOR  DVD WRITER";
    std::vector<std::uint8_t> bytes{0x05, 0x80, 0x02, 0x32, 0x1F, 0x00, 0x00, 0x00};
    bytes.insert(bytes.end(), text.begin(), text.end());
    DumpCollector dump;
    dump.HexDump(bytes.data(), bytes.size(), ChannelListing, DumpOffset);
    ASSERT_EQ(dump.Lines.size(), 2u);
    EXPECT_EQ(dump.Lines[0], "0000 : 05 80 02 32 1f 00 00 00  56 45 4e 44 4f 52 20 20   ...2....VENDOR  ");
    EXPECT_EQ(dump.Lines[1], "0010 : 44 56 44 20 57 52 49 54  45 52                     DVD WRITER      ");
    for (const std::string& line : dump.Lines)
        EXPECT_EQ(line.size(), HexDumpLineLength);
}

TEST(HexDump, EmptyAndSeventeenBytesAndPercentPassLiterally) {
    DumpCollector empty;
    std::uint8_t byte = 0;
    empty.HexDump(&byte, 0, ChannelListing, DumpOffset);
    EXPECT_TRUE(empty.Lines.empty());

    std::vector<std::uint8_t> bytes(17, '%');
    DumpCollector dump;
    dump.HexDump(bytes.data(), bytes.size(), ChannelListing, DumpOffset);
    ASSERT_EQ(dump.Lines.size(), 2u);
    EXPECT_EQ(dump.Lines[0].substr(58), "%%%%%%%%%%%%%%%%");
    EXPECT_EQ(dump.Lines[1], "0010 : 25" + std::string(47, ' ') + "  %" + std::string(15, ' '));
}

TEST(HexDump, AddressStylesPrefixTheLine) {
    std::vector<std::uint8_t> bytes(4, 0);
    DumpCollector address, both;
    address.HexDump(bytes.data(), 4, ChannelListing, DumpAddress);
    both.HexDump(bytes.data(), 4, ChannelListing, DumpAddressAndOffset);
    EXPECT_EQ(address.Lines[0].find(" : "), 8u);
    EXPECT_EQ(both.Lines[0].substr(8, 8), ":0000 : ");
}

TEST(TextTables, LookupsGiveTheRecordTextOrQuestionMarks) {
    struct Row {
        const char* name;
        const char* actual;
        const char* expected;
    };
    const char* key = nullptr;
    const char* asc = nullptr;
    const Row rows[] = {
        {"opcode 00", Tools::OpcodeName(0x00), "Test Unit Ready"},
        {"opcode AD", Tools::OpcodeName(0xAD), "Read DVD structure"},
        {"opcode FF", Tools::OpcodeName(0xFF), "Reset unit"},
        {"opcode without record", Tools::OpcodeName(0x99), "???"},
        {"ASPI 01", Tools::AspiStatusName(0x01), "ASPI : SS_COMP"},
        {"ASPI E9", Tools::AspiStatusName(0xE9), "ASPI : SS_INSUFFICIENT_RESOURCES"},
        {"ASPI without record", Tools::AspiStatusName(0x03), "???"},
    };
    for (const Row& row : rows)
        EXPECT_STREQ(row.actual, row.expected) << row.name;

    EXPECT_TRUE(Tools::SenseTexts(0x06, 0x28, key, asc));
    EXPECT_STREQ(key, "Unit attention");
    EXPECT_STREQ(asc, "Not ready to ready transition");
    EXPECT_TRUE(Tools::SenseTexts(0x00, 0x29, key, asc));
    EXPECT_STREQ(asc, "Power on ,reset or bus device reset occurred");
    for (std::uint8_t missing : {0x0A, 0x0C, 0x0F}) {
        EXPECT_FALSE(Tools::SenseTexts(missing, 0x00, key, asc));
        EXPECT_STREQ(key, "???");
    }
    EXPECT_FALSE(Tools::SenseTexts(0x05, 0x3E, key, asc));
    EXPECT_STREQ(asc, "???");
    EXPECT_TRUE(Tools::SenseTexts(0xFF, 0xFF, key, asc));
    EXPECT_STREQ(key, "User defined");
    EXPECT_STREQ(asc, "Timeout occurred");
    EXPECT_EQ(Tools::OutcomeText({4, 2, 0x3A, 0x01}), "Not ready - Medium not present [02/3A/01]");
}

TEST(TextTables, PassThroughFailureRecordHoldsTheFillerUntilTheFirstFailure) {
    DumpCollector tools;
    EXPECT_STREQ(tools.SptiStatusName(0xFF), "SPTI : DeviceIoCtrl failure @@@@FILLER@@@@");
    EXPECT_STREQ(tools.SptiStatusName(0x28), "SPTI : SCSISTAT_QUEUE_FULL");
    EXPECT_STREQ(tools.SptiStatusName(0x01), "???");
}

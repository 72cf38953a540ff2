// SPDX-License-Identifier: GPL-3.0-or-later
// The seven commands byte by byte, the byte-order helpers and the partial-retrieval option.
#include "support/FakeClock.h"
#include "support/RecordingCommands.h"
#include "support/ScriptedDrive.h"

#include "drivelib/MmcCommands.h"

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::test;

namespace {

struct PartialOption final : LibraryOptions {
    bool On = false;
    bool PartialRetrieval() const override { return On; }
};

struct CommandRig {
    FakeClock Clock;
    std::shared_ptr<ScriptLog> Log;
    std::unique_ptr<RecordingCommands> Library;
    explicit CommandRig(std::deque<ScriptedAnswer> answers = {}) {
        answers.push_front(ScriptedAnswer::Good(InquiryData(5)));
        ScriptedBackend::Drive drive{"/dev/sr0", {}, std::move(answers)};
        Log = drive.Log;
        Library = std::make_unique<RecordingCommands>(
            std::make_unique<ScriptedBackend>(std::vector<ScriptedBackend::Drive>{drive}), Clock);
        Log->Cdbs.clear();
    }
    const RequestBlock& Request() const { return Library->Device(1)->Request; }
};

} // namespace

TEST(CommandSet, EveryCommandSendsItsTabledCdbAndDataLength) {
    struct Row {
        const char* name;
        std::function<void(RecordingCommands&, std::uint8_t*)> send;
        std::vector<std::uint8_t> cdb;
        std::uint32_t length;
    };
    const std::vector<Row> rows = {
        {"TEST UNIT READY", [](auto& l, auto*) { l.TestUnitReady(); }, {0x00, 0, 0, 0, 0, 0}, 0},
        {"INQUIRY 56", [](auto& l, auto* b) { l.Inquiry(b); }, {0x12, 0, 0, 0, 0x38, 0}, 56},
        {"GET CONFIGURATION 2Bh",
         [](auto& l, auto* b) { l.GetConfiguration(0x2B, b); },
         {0x46, 0x02, 0x00, 0x2B, 0, 0, 0, 0, 0x14, 0},
         20},
        {"GET CONFIGURATION 2Fh",
         [](auto& l, auto* b) { l.GetConfiguration(0x2F, b); },
         {0x46, 0x02, 0x00, 0x2F, 0, 0, 0, 0, 0x14, 0},
         20},
        {"READ DVD STRUCTURE 11h",
         [](auto& l, auto* b) { l.ReadMediaCodeBlock(0x11, b); },
         {0xAD, 0, 0, 0, 0, 0, 0, 0x11, 0x01, 0x2C, 0, 0},
         300},
        {"READ DVD STRUCTURE 0Eh",
         [](auto& l, auto* b) { l.ReadMediaCodeBlock(0x0E, b); },
         {0xAD, 0, 0, 0, 0, 0, 0, 0x0E, 0x01, 0x2C, 0, 0},
         300},
        {"GET PERFORMANCE",
         [](auto& l, auto* b) { l.GetPerformanceWriteSpeeds(b); },
         {0xAC, 0, 0, 0, 0, 0, 0, 0, 0, 0x14, 0x03, 0},
         328},
        {"MODE SENSE 2Ah",
         [](auto& l, auto* b) { l.ModeSenseCapabilities(b); },
         {0x5A, 0, 0x2A, 0, 0, 0, 0, 0, 0x78, 0},
         120},
    };
    for (const Row& row : rows) {
        CommandRig rig;
        std::uint8_t buffer[Mmc::MediaCodeBufferSize];
        row.send(*rig.Library, buffer);
        ASSERT_EQ(rig.Log->Cdbs.size(), 1u) << row.name;
        EXPECT_EQ(rig.Log->Cdbs[0], row.cdb) << row.name;
        EXPECT_EQ(rig.Request().DataLength(), row.length) << row.name;
        if (row.length != 0) {
            EXPECT_TRUE(rig.Request().DataIn()) << row.name;
        }
    }
}

TEST(CommandSet, PartialRetrievalAsksForOneHundredEightBytesAndLeavesTheRestZero) {
    std::vector<std::uint8_t> reply(300, 0xAB);
    CommandRig rig({ScriptedAnswer::Good(reply)});
    PartialOption option;
    option.On = true;
    rig.Library->SetOptions(&option);
    std::uint8_t buffer[Mmc::MediaCodeBufferSize];
    std::fill(std::begin(buffer), std::end(buffer), 0x77);
    EXPECT_EQ(rig.Library->ReadMediaCodeBlock(0x11, buffer), StatusComplete);
    EXPECT_EQ(rig.Log->Cdbs[0][8], 0x00);
    EXPECT_EQ(rig.Log->Cdbs[0][9], 0x6C);
    EXPECT_EQ(buffer[107], 0xAB);
    EXPECT_EQ(buffer[108], 0x00);
    EXPECT_EQ(buffer[399], 0x00);
}

TEST(CommandSet, FailedInquiryLeavesFiftySixZeroBytes) {
    CommandRig rig({ScriptedAnswer::Check(5, 0x24, 0)});
    std::uint8_t buffer[56];
    std::fill(std::begin(buffer), std::end(buffer), 0x55);
    EXPECT_EQ(rig.Library->Inquiry(buffer), StatusError);
    EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](std::uint8_t b) { return b == 0; }));
}

TEST(CommandSet, SwapBytesReversesInPlace) {
    std::uint16_t a = 0x1234;
    std::uint32_t b = 0x11223344;
    CommandSet::SwapBytes16(&a);
    CommandSet::SwapBytes32(&b);
    EXPECT_EQ(a, 0x3412);
    EXPECT_EQ(b, 0x44332211u);
}

TEST(DeviceScan, KeepsCdDvdDevicesInOrderAndDropsTheRest) {
    FakeClock clock;
    std::vector<ScriptedBackend::Drive> drives{
        {"/dev/sr0", {0, 0, 0, 0}, {ScriptedAnswer::Good(InquiryData(0))}},             // a disk: dropped
        {"/dev/sr1", {1, 0, 2, 0}, {ScriptedAnswer::Good(InquiryData(5, "ACME    "))}}, // kept as 1
        {"/dev/sr2", UnknownAddress, {ScriptedAnswer::Check(5, 0x20, 0)}},              // INQUIRY fails: dropped
        {"/dev/sr3", UnknownAddress, {ScriptedAnswer::Good(InquiryData(5, "PADDED  ", "DVD+RW X1       "))}},
    };
    auto diskLog = drives[0].Log;
    RecordingCommands library(std::make_unique<ScriptedBackend>(drives), clock);
    ASSERT_EQ(library.GetDeviceCount(), 2);
    EXPECT_EQ(library.GetCurrentDevice(), 1);
    EXPECT_EQ(library.GetInterfaceMode(), InterfacePassThrough);
    EXPECT_TRUE(diskLog->Closed);
    EXPECT_EQ(library.Device(1)->DriveLetter, "/dev/sr1");
    EXPECT_EQ(library.Device(1)->Address, (DeviceAddress{1, 0, 2, 0}));
    EXPECT_EQ(library.Device(2)->DriveLetter, "/dev/sr3");
    EXPECT_EQ(library.Device(2)->Address, UnknownAddress);
    EXPECT_EQ(library.Device(2)->VendorId, "PADDED  ");
    EXPECT_EQ(library.Device(2)->ProductId, "DVD+RW X1       ");
    EXPECT_EQ(library.Device(1)->TraceLevel, 0);
    EXPECT_EQ(library.Device(3), nullptr);
}

TEST(DeviceScan, StopsAtThirtyDevices) {
    FakeClock clock;
    std::vector<ScriptedBackend::Drive> drives;
    for (int i = 0; i < 32; ++i)
        drives.push_back({"/dev/sr" + std::to_string(i), {}, {ScriptedAnswer::Good(InquiryData(5))}});
    RecordingCommands library(std::make_unique<ScriptedBackend>(drives), clock);
    EXPECT_EQ(library.GetDeviceCount(), 30);
}

TEST(DriveCommands, ListingLinesGoToTheWindowOrIntoTheRecord) {
    CommandRig rig;
    std::uint8_t bytes[32] = {'%', 's'};
    rig.Library->HexDump(bytes, 16, ChannelListing, DumpOffset);
    ASSERT_EQ(rig.Library->Output.MediaBlock.size(), 1u);
    EXPECT_EQ(rig.Library->Output.MediaBlock[0].substr(58, 2), "%s");

    rig.Library->Output.Routing = {true, 1, "MEDIA_CODE_"};
    rig.Library->HexDump(bytes, 32, ChannelListing, DumpOffset);
    ASSERT_EQ(rig.Library->Output.Record.size(), 2u);
    EXPECT_EQ(rig.Library->Output.Record[0].substr(0, 21), "MEDIA_CODE_01=0000 : ");
    EXPECT_EQ(rig.Library->Output.Record[1].substr(0, 21), "MEDIA_CODE_02=0010 : ");
    EXPECT_EQ(rig.Library->Output.Routing.RecordIndex, 3);
}

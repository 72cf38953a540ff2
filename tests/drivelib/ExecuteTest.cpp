// SPDX-License-Identifier: GPL-3.0-or-later
// Command execution: retry rule, timeout, data copy-back, elapsed time, device selection.
#include "support/FakeClock.h"
#include "support/RecordingCommands.h"
#include "support/ScriptedDrive.h"

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::test;

namespace {

struct Rig {
    FakeClock Clock;
    std::shared_ptr<ScriptLog> Log;
    std::unique_ptr<RecordingCommands> Library;

    // One CD/DVD device that answers the scan's INQUIRY and then `answers`.
    explicit Rig(std::deque<ScriptedAnswer> answers) {
        answers.push_front(ScriptedAnswer::Good(InquiryData(5)));
        ScriptedBackend::Drive drive{"/dev/sr0", {1, 0, 0, 0}, std::move(answers)};
        Log = drive.Log;
        Library = std::make_unique<RecordingCommands>(
            std::make_unique<ScriptedBackend>(std::vector<ScriptedBackend::Drive>{drive}), Clock);
        Log->Sends = 0;
        Log->Cdbs.clear();
        Clock.Sleeps.clear();
    }
};

std::uint8_t ReadFourBytes(RecordingCommands& library, std::uint8_t* buffer) {
    library.SetCommand(12, {0xAD, 0, 0, 0, 0, 0, 0, 0x11, 0x00, 0x04, 0, 0});
    library.SetData(buffer, 4, DirectionIn);
    return library.Execute();
}

} // namespace

TEST(Execute, BusyThreeTimesGivesThreeAttemptsTwoHundredMillisecondsApart) {
    Rig rig({ScriptedAnswer::Busy(), ScriptedAnswer::Busy(), ScriptedAnswer::Busy(), ScriptedAnswer::Good()});
    EXPECT_EQ(rig.Library->TestUnitReady(), StatusError);
    EXPECT_EQ(rig.Log->Sends, 3);
    EXPECT_EQ(rig.Clock.Sleeps, (std::vector<std::uint32_t>{200, 200}));
    EXPECT_EQ(rig.Library->LastOutcome(), (CommandOutcome{StatusError, 0, 0, 0}));
}

TEST(Execute, UnitAttentionThenSuccessCopiesTheDataBack) {
    Rig rig({ScriptedAnswer::Check(0x06, 0x28, 0x00), ScriptedAnswer::Good({0xDE, 0xAD, 0xBE, 0xEF})});
    std::uint8_t buffer[4] = {1, 2, 3, 4};
    EXPECT_EQ(ReadFourBytes(*rig.Library, buffer), StatusComplete);
    EXPECT_EQ(rig.Log->Sends, 2);
    EXPECT_EQ(rig.Clock.Sleeps.size(), 1u);
    EXPECT_EQ(rig.Library->LastOutcome(), (CommandOutcome{StatusComplete, 0, 0, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 4), (std::vector<std::uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
    // The retry restored the request: the second attempt sent the same CDB.
    EXPECT_EQ(rig.Log->Cdbs[0], rig.Log->Cdbs[1]);
}

TEST(Execute, OtherSenseIsNotRetried) {
    Rig rig({ScriptedAnswer::Check(0x06, 0x29, 0x00), ScriptedAnswer::Good()});
    EXPECT_EQ(rig.Library->TestUnitReady(), StatusError);
    EXPECT_EQ(rig.Log->Sends, 1);
    EXPECT_EQ(rig.Library->LastOutcome(), (CommandOutcome{StatusError, 0x06, 0x29, 0x00}));
}

TEST(Execute, TimeoutEndsAtOnceWithFfSense) {
    Rig rig({ScriptedAnswer::Timeout(), ScriptedAnswer::Good()});
    EXPECT_EQ(rig.Library->TestUnitReady(), StatusError);
    EXPECT_EQ(rig.Log->Sends, 1);
    EXPECT_TRUE(rig.Clock.Sleeps.empty());
    EXPECT_EQ(rig.Library->Timeouts, 1);
    EXPECT_EQ(rig.Library->LastOutcome(), (CommandOutcome{StatusError, 0xFF, 0xFF, 0xFF}));
}

TEST(Execute, FailedDeviceCallGivesNoSenseAndNoRetry) {
    Rig rig({ScriptedAnswer::DeviceCallFailed(5), ScriptedAnswer::Good()});
    EXPECT_EQ(rig.Library->TestUnitReady(), StatusError);
    EXPECT_EQ(rig.Log->Sends, 1);
    EXPECT_EQ(rig.Library->LastOutcome(), (CommandOutcome{StatusError, 0, 0, 0}));
    EXPECT_STREQ(rig.Library->SptiStatusName(0xFF), "SPTI : DeviceIoCtrl error (0005)");
}

TEST(Execute, FailedDataInLeavesTheCallersBufferUntouched) {
    auto failing = ScriptedAnswer::Check(0x05, 0x24, 0x00);
    failing.Data = {9, 9, 9, 9}; // the drive wrote into the staging area before failing
    Rig rig({failing});
    std::uint8_t buffer[4] = {1, 2, 3, 4};
    EXPECT_EQ(ReadFourBytes(*rig.Library, buffer), StatusError);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST(Execute, DescriptorFormatSenseGivesTheSameTriple) {
    std::vector<std::uint8_t> sense(8, 0);
    sense[0] = 0x72;
    sense[1] = 0x02;
    sense[2] = 0x3A;
    sense[3] = 0x01;
    Rig rig({ScriptedAnswer{0x04, 0x02, 0x02, sense, {}}});
    rig.Library->TestUnitReady();
    EXPECT_EQ(rig.Library->LastOutcome(), (CommandOutcome{StatusError, 0x02, 0x3A, 0x01}));
}

TEST(Execute, ElapsedTimeIsTakenAcrossTickWrapAround) {
    Rig rig({ScriptedAnswer::Good()});
    rig.Clock.Now = 0xFFFFFFF0u;
    rig.Clock.StepPerReading = 32;
    rig.Library->TestUnitReady();
    EXPECT_FLOAT_EQ(rig.Library->Device(1)->ElapsedSeconds, 0.032f);
}

TEST(Execute, WithoutADeviceReturnsErrorAndKeepsTheLastOutcome) {
    FakeClock clock;
    RecordingCommands library(std::make_unique<ScriptedBackend>(std::vector<ScriptedBackend::Drive>{}), clock);
    EXPECT_EQ(library.GetDeviceCount(), 0);
    EXPECT_EQ(library.GetInterfaceMode(), InterfaceNone);
    EXPECT_EQ(library.TestUnitReady(), StatusError);
    EXPECT_EQ(library.LastOutcome(), CommandOutcome{});
}

TEST(SelectDevice, RefusesIdsOutsideTheTableAndKeepsTheDevice) {
    FakeClock clock;
    std::vector<ScriptedBackend::Drive> drives{{"/dev/sr0", {}, {ScriptedAnswer::Good(InquiryData(5))}},
                                               {"/dev/sr1", {}, {ScriptedAnswer::Good(InquiryData(5))}}};
    RecordingCommands library(std::make_unique<ScriptedBackend>(drives), clock);
    ASSERT_EQ(library.GetDeviceCount(), 2);
    EXPECT_TRUE(library.SelectDevice(2));
    EXPECT_FALSE(library.SelectDevice(0));
    EXPECT_FALSE(library.SelectDevice(3));
    EXPECT_FALSE(library.SelectDevice(-1));
    EXPECT_EQ(library.GetCurrentDevice(), 2);
}

TEST(SetCommand, ClearsTheRequestAndCopiesBytesUpToTheEndMarkerOrLength) {
    Rig rig({});
    std::uint8_t buffer[8] = {};
    rig.Library->SetCommand(10, {0x46, 0x02});
    rig.Library->SetData(buffer, 8, DirectionIn);
    rig.Library->SetCommand(6, {0x12, 0x01, -1, 0x55});
    const RequestBlock& request = rig.Library->Device(1)->Request;
    EXPECT_EQ(request.Get(RequestLayout::Command), CommandExecuteScsi);
    EXPECT_EQ(request.Get(RequestLayout::Flags), FlagEventNotify);
    EXPECT_EQ(request.Get(RequestLayout::SenseLength), 18);
    EXPECT_EQ(request.CdbLength(), 6);
    EXPECT_EQ(request.DataLength(), 0u);
    EXPECT_EQ(request.Data, nullptr);
    EXPECT_EQ(request.Cdb()[0], 0x12);
    EXPECT_EQ(request.Cdb()[1], 0x01);
    EXPECT_EQ(request.Cdb()[2], 0x00); // the list ended at -1

    rig.Library->SetCommand(2, {1, 2, 3, 4});
    EXPECT_EQ(request.Cdb()[2], 0x00); // only n bytes are placed
    rig.Library->SetCommand(0, {1, 2});
    EXPECT_EQ(request.Cdb()[0], 0x00);
}

TEST(SetData, SetsPointerLengthAndDirectionFlags) {
    Rig rig({});
    std::uint8_t buffer[8] = {};
    rig.Library->SetCommand(6);
    rig.Library->SetData(buffer, 8, DirectionOut);
    const RequestBlock& request = rig.Library->Device(1)->Request;
    EXPECT_EQ(request.Data, buffer);
    EXPECT_EQ(request.DataLength(), 8u);
    EXPECT_EQ(request.Get(RequestLayout::Flags), 0x50);
}

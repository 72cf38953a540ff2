// SPDX-License-Identifier: GPL-3.0-or-later
// The identification run on emulated drives: readiness, family decision, outcome, lock and record.
#include "support/DiscRig.h"

#include "app/core/UserCommands.h"

#include <functional>

using namespace tavrel;
using namespace tavrel::test;

namespace {

// Records the lock state the views see while a run waits.
class LockWatcher final : public MainStateListener {
public:
    std::vector<std::pair<MenuItemId, bool>> MenuChanges;
    std::vector<bool> CloseChanges;
    void MenuItemStateChanged(MenuItemId item, bool enabled) override { MenuChanges.push_back({item, enabled}); }
    void CloseAllowedChanged(bool allowed) override { CloseChanges.push_back(allowed); }
};

} // namespace

TEST(IdentificationRun, DvdPlusRIsIdentifiedAndCounted) {
    DiscRig rig(ShippedProfile("dvd+r"));
    EXPECT_EQ(rig.Identify(), 0);
    EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::Identified);
    EXPECT_EQ(rig.State.DiscKind, DiscKindPlus);
    EXPECT_EQ(rig.State.Sheets.Active, SheetId::Plus);
    EXPECT_EQ(rig.State.IdentifyCounter, 1);
    EXPECT_EQ(rig.Settings.Values["IdentifyCount"], "1");
    EXPECT_EQ(rig.State.Sheets.Plus.DiscIdentification, "[DVD+R:RICOHJPN-R03-002]");
    EXPECT_EQ(rig.State.Submission->DiscLabel, "[DVD+R:RICOHJPN-R03-002]");
    const auto status = rig.Status();
    const std::vector<std::string> tail(status.end() - 4, status.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"DVD+R/+RW Medium Detected. Starting Identification...",
                                              "** Initiating ADIP Retrieval Method 1 (Original ADIP)",
                                              "ADIP Read Method 1 Completed Without Errors",
                                              "Disc Identification Completed Successfully"}));
    const auto& lines = rig.State.Log.Window(LogWindowId::Status).Lines();
    EXPECT_TRUE(lines[lines.size() - 4].Bold);
    EXPECT_EQ(lines.back().TextColour, Colour::Blue);
    EXPECT_FALSE(rig.State.Log.StatusBold);
}

TEST(IdentificationRun, DvdMinusRFillsTheMinusSheet) {
    DiscRig rig(ShippedProfile("dvd-r"));
    rig.Identify();
    EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::Identified);
    EXPECT_EQ(rig.State.DiscKind, DiscKindMinus);
    EXPECT_EQ(rig.State.Sheets.Active, SheetId::Minus);
    EXPECT_EQ(rig.State.Sheets.Minus.DiscIdentification, "[DVD-R:MCC 03RG20]");
    EXPECT_EQ(rig.State.Sheets.Plus.DiscIdentification, NotAvailable);
    EXPECT_TRUE(rig.StatusHas("DVD-R/-RW Medium Detected. Starting Identification..."));
}

TEST(IdentificationRun, DvdPlusRwInADriveReportingOnlyThatFeatureUsesHintTwo) {
    DriveProfile profile = ShippedProfile("dvd+rw");
    profile.Structures[0x11].Refusal = SenseTriple{5, 0x24, 0};
    profile.Structures[0x00].Block[0] = 0x00; // the copy's category is not trusted
    DiscRig rig(profile);
    rig.Identify();
    EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::Identified);
    EXPECT_EQ(rig.State.Sheets.Plus.DiscType, "[DVD+RW]");
    const auto debug = rig.Window(LogWindowId::Debug);
    EXPECT_NE(std::find(debug.begin(), debug.end(), "** DVD+RW detected"), debug.end());
}

TEST(IdentificationRun, NoDiscEndsAtOnceWithOneRedLine) {
    DiscRig rig(ShippedProfile("empty-writer"));
    EXPECT_EQ(rig.Identify(), 0);
    EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::NoDisc);
    const auto& last = rig.State.Log.Window(LogWindowId::Status).Lines().back();
    EXPECT_EQ(last.Text, "Unable To Initialize Disc : Not ready - Medium not present [02/3A/00]");
    EXPECT_EQ(last.TextColour, Colour::Red);
    EXPECT_FALSE(rig.StatusHas("Waiting For Drive To Initialize Disc..."));
    EXPECT_EQ(rig.State.Log.StatusColour, Colour::Black);
    EXPECT_TRUE(rig.State.Controls.IdentifyButton);
    EXPECT_TRUE(rig.State.MayClose);
}

TEST(IdentificationRun, SpinningDiscWaitsWithOneBlueLine) {
    DiscRig rig(ShippedProfile("slow-spin-up"));
    EXPECT_EQ(rig.Identify(), 3);
    EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::Identified);
    EXPECT_EQ(rig.StatusCount("Waiting For Drive To Initialize Disc..."), 1);
    const auto status = rig.Status();
    const auto waiting = std::find(status.begin(), status.end(), "Waiting For Drive To Initialize Disc...");
    EXPECT_EQ(*(waiting + 1), "DVD+R/+RW Medium Detected. Starting Identification...");
}

TEST(IdentificationRun, DriveThatNeverBecomesReadyGivesUpAfterTwelveTicks) {
    DriveProfile profile = ShippedProfile("slow-spin-up");
    profile.NotReadyTests = 1000;
    DiscRig rig(profile);
    EXPECT_EQ(rig.Identify(), PollDiscTicks);
    EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::NotReadyInTime);
    EXPECT_EQ(rig.Status().back(), "Unable To Initialize Disc In Time : Not ready - Logical unit not ready [02/04/01]");
    EXPECT_FALSE(rig.Run->PollDiscTimerEnabled());
    EXPECT_EQ(rig.Run->PollDiscTimerTag(), 0);
}

TEST(IdentificationRun, UnsupportedMediumResetsEverything) {
    DiscRig rig(ShippedProfile("cd-in-writer"));
    rig.Identify();
    EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::UnsupportedMedium);
    const auto& lines = rig.State.Log.Window(LogWindowId::Status).Lines();
    EXPECT_EQ(lines[lines.size() - 2].Text, "Unsupported Medium Detected");
    EXPECT_TRUE(lines[lines.size() - 2].Bold);
    EXPECT_EQ(lines.back().Text, "Disc Identification Requires DVD+R/+RW or DVD-R/-RW Media And Matching Writer");
    EXPECT_EQ(lines.back().TextColour, Colour::Red);
    EXPECT_EQ(rig.Record().size(), 10u);
    EXPECT_EQ(rig.State.Sheets.Plus.DiscIdentification, NotAvailable);
    EXPECT_EQ(rig.State.Sheets.Minus.DiscIdentification, NotAvailable);
    EXPECT_EQ(rig.State.IdentifyCounter, 0);
}

TEST(IdentificationRun, ControlsAreLockedWhileWaitingAndUnlockedAfter) {
    DiscRig rig(ShippedProfile("slow-spin-up"));
    LockWatcher watcher;
    rig.State.Listener = &watcher;
    rig.Run->ADIP_ButtonClick();
    ASSERT_TRUE(rig.Run->PollDiscTimerEnabled());
    const ControlState& locked = rig.State.Controls;
    EXPECT_FALSE(locked.IdentifyButton || locked.ClipboardButton || locked.SourceDrive || locked.MenuIdentify ||
                 locked.MenuExit || locked.MenuCopyToClipboard || locked.MenuAdvanced);
    EXPECT_FALSE(rig.State.MayClose);
    const std::vector<std::pair<MenuItemId, bool>> lockOrder = {{MenuItemId::Identify, false},
                                                                {MenuItemId::Exit, false},
                                                                {MenuItemId::CopyToClipboard, false},
                                                                {MenuItemId::Advanced, false}};
    EXPECT_EQ(watcher.MenuChanges, lockOrder);
    watcher.MenuChanges.clear();
    while (rig.Run->PollDiscTimerEnabled())
        rig.Run->PollDiscTimerTimer();
    const ControlState& unlocked = rig.State.Controls;
    EXPECT_TRUE(unlocked.IdentifyButton && unlocked.ClipboardButton && unlocked.SourceDrive && unlocked.MenuIdentify &&
                unlocked.MenuExit && unlocked.MenuCopyToClipboard && unlocked.MenuAdvanced);
    EXPECT_TRUE(rig.State.MayClose);
    EXPECT_EQ(watcher.MenuChanges.back(), (std::pair<MenuItemId, bool>{MenuItemId::Advanced, true}));
    EXPECT_EQ(watcher.CloseChanges, (std::vector<bool>{false, true}));
    rig.State.Listener = nullptr;
}

TEST(IdentificationRun, EveryResetStartsARecordWithTenOpeningLines) {
    DiscRig rig(ShippedProfile("dvd+r"));
    const std::vector<std::string> expected = {
        "TEMPLATE_VERSION=001",
        "TAVREL_VER=3.2B2",
        "ANONYMOUS_USER_ID={11111111-2222-3333-4444-555555555555}",
        "TRANSACTION_ID={00000000-0000-0000-0000-000000000001}",
        "DRIVE_VENDOR_ID=TAVREL",
        "DRIVE_PRODUCT_ID=DVD-RW EMU-16",
        "DRIVE_FW=1.00",
        "DRIVE_WRITE_PLUS_R=1",
        "DRIVE_WRITE_PLUS_RW=1",
        "DRIVE_WRITE_MINUS_R_RW=1",
    };
    EXPECT_EQ(rig.Record(), expected);
    rig.Identify();
    rig.Run->ResetResults();
    EXPECT_EQ(rig.Record().size(), 10u);
    EXPECT_EQ(rig.Record()[3], "TRANSACTION_ID={00000000-0000-0000-0000-000000000003}"); // a new one each reset
    EXPECT_TRUE(rig.Window(LogWindowId::MediaBlock).empty());
    EXPECT_TRUE(rig.Window(LogWindowId::Device).empty());
    EXPECT_TRUE(rig.State.Sheets.PasteLines.empty());
    EXPECT_EQ(rig.State.Sheets.Plus.RecordingSpeeds, SpeedsRegardlessOfDrive);
    EXPECT_EQ(rig.State.Submission->DriveLabel, "[TAVREL DVD-RW EMU-16]");
    EXPECT_EQ(rig.State.Submission->FirmwareLabel, "[1.00]");
}

TEST(IdentificationRun, SendsOnlyTheCommandsOfTheRun) {
    DiscRig rig(ShippedProfile("dvd+r"));
    std::vector<std::string> names;
    rig.Identify();
    for (const std::string& line : rig.Window(LogWindowId::Debug))
        if (line.rfind("** ", 0) == 0 && line.find(" : ") != std::string::npos && line.find("(P") != std::string::npos)
            names.push_back(line.substr(3, line.find(" : ") - 3));
    // The drive list: INQUIRY and three GET CONFIGURATION; the run: TEST UNIT READY, two GET
    // CONFIGURATION, READ DVD STRUCTURE 11h, GET PERFORMANCE, MODE SENSE.
    const std::vector<std::string> expected = {
        "Inquiry",           "Get configuration", "Get configuration",  "Get configuration", "Test Unit Ready",
        "Get configuration", "Get configuration", "Read DVD structure", "Get performance",   "Mode sense"};
    EXPECT_EQ(names, expected);
}

// A reset while the run lets window messages through (Clear All in any log, an option toggle that
// resets, a drive change) must leave the run writing into live objects: its later lines go to the new
// record. Under ASan a run that wrote through a destroyed record stops the test.
TEST(IdentificationRun, ResetsWhileARunProcessesMessagesAreSafe) {
    struct Row {
        const char* name;
        std::function<void(DiscRig&)> action;
        bool resets; // the record starts again
    };
    const Row rows[] = {
        {"Clear All in the status log", [](DiscRig& r) { ClearAll(r.State, *r.Run, LogWindowId::Status); }, true},
        {"Clear All in the drive capabilities", [](DiscRig& r) { ClearAll(r.State, *r.Run, LogWindowId::Device); },
         true},
        {"Clear All in the block listing", [](DiscRig& r) { ClearAll(r.State, *r.Run, LogWindowId::MediaBlock); },
         true},
        {"DiscardHeader toggled",
         [](DiscRig& r) { ToggleStoredOption(r.State, r.Settings, *r.Run, StoredOption::DiscardHeader); }, true},
        {"ReduceTransferLength toggled",
         [](DiscRig& r) { ToggleStoredOption(r.State, r.Settings, *r.Run, StoredOption::ReduceTransferLength); }, true},
        {"another drive selected", [](DiscRig& r) { r.Drives->SelectItem(1); }, false},
        {"drive filter clicked", [](DiscRig& r) { r.Drives->DriveFilterClick(); }, false},
    };
    for (const char* disc : {"dvd+r", "dvd-r"}) {
        for (const Row& row : rows) {
            // The reset comes at the 1st, 2nd, ... status line the decoder prints, until the run ends first.
            for (int fireAt = 1;; ++fireAt) {
                DiscRig rig({ShippedProfile(disc), ShippedProfile("dvd+rw")});
                bool done = false;
                int seen = 0;
                int guidsBefore = 0;
                rig.State.Log.ProcessPendingMessages = [&] {
                    const std::string& last = rig.State.Log.Window(LogWindowId::Status).Lines().back().Text;
                    if (done || !rig.Run->Running() || rig.State.DiscKind == DiscKindNone ||
                        last.find("Medium Detected") != std::string::npos ||
                        last == "Disc Identification Completed Successfully" || ++seen < fireAt)
                        return;
                    done = true;
                    guidsBefore = rig.Settings.GuidsMade;
                    row.action(rig);
                    EXPECT_FALSE(rig.State.MayClose) << row.name << " " << disc;
                };
                rig.Identify();
                const std::string context =
                    std::string(row.name) + " on " + disc + " at line " + std::to_string(fireAt);
                if (!done) {
                    EXPECT_GT(fireAt, 1) << context;
                    break;
                }
                EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::Identified) << context;
                EXPECT_EQ(rig.State.SelectedItem, 0) << context;
                const auto& record = rig.Record();
                ASSERT_GE(record.size(), 11u) << context;
                EXPECT_EQ(record[0], "TEMPLATE_VERSION=001") << context;
                EXPECT_EQ(
                    std::count_if(record.begin(), record.end(),
                                  [](const std::string& line) { return line.rfind("TEMPLATE_VERSION=", 0) == 0; }),
                    1)
                    << context;
                char transaction[64];
                std::snprintf(transaction, sizeof transaction, "TRANSACTION_ID={00000000-0000-0000-0000-%012d}",
                              row.resets ? guidsBefore + 1 : guidsBefore);
                EXPECT_EQ(record[3], transaction) << context; // the record of the reset, or the run's own
                EXPECT_EQ(record.back().rfind("DRIVE_SPEED_DESC_COUNT=", 0), 0u) << context << ": " << record.back();
                // The dialog's disc label belongs to the same record: set when the record has the identifier.
                const bool hasIdentifier = std::any_of(record.begin(), record.end(), [](const std::string& line) {
                    return line.rfind("UNIQUE_DISC_ID=", 0) == 0;
                });
                const std::string udi =
                    std::string(disc) == "dvd+r" ? "[DVD+R:RICOHJPN-R03-002]" : "[DVD-R:MCC 03RG20]";
                EXPECT_EQ(rig.State.Submission->DiscLabel, hasIdentifier ? udi : std::string(NotAvailable)) << context;
                EXPECT_TRUE(rig.State.MayClose) << context;
            }
        }
    }
}

namespace {

bool DebugAsksForFeature(const DiscRig& rig, const char* code) {
    const std::string wanted = std::string("GetConfig : Requested Feature Code = ") + code;
    for (const std::string& line : rig.Window(LogWindowId::Debug))
        if (line.rfind(wanted, 0) == 0)
            return true;
    return false;
}

} // namespace

// A drive that marks only the DVD+R Dual Layer feature (003Bh) current for a DL disc: when format 0Eh
// is refused too, the feature is probed and the disc decoded as a DVD+R.
TEST(IdentificationRun, DvdPlusRDualLayerFeatureAloneIsEnough) {
    DriveProfile profile = ShippedProfile("dvd+r-dl");
    profile.Features[0x2B].Current = false;
    profile.Features[0x2A].Current = false;
    profile.Features[0x3B] = {true, true};
    DiscRig rig(profile);
    rig.Identify();
    EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::Identified);
    EXPECT_EQ(rig.State.DiscKind, DiscKindPlus);
    EXPECT_EQ(rig.State.Sheets.Plus.DiscType, "[DVD+R DL]");
    EXPECT_TRUE(rig.StatusHas("DVD+R/+RW Medium Detected. Starting Identification..."));
    EXPECT_TRUE(DebugAsksForFeature(rig, "3B"));

    profile.Features[0x3B].Current = false; // not current: still an unsupported medium
    DiscRig notCurrent(profile);
    notCurrent.Identify();
    EXPECT_EQ(notCurrent.Run->LastOutcome(), RunOutcome::UnsupportedMedium);
}

TEST(IdentificationRun, DiscsDecidedWithoutTheDualLayerFeatureDoNotAskForIt) {
    for (const char* name : {"dvd+r", "dvd+r-dl", "dvd-r", "dvd-rw"}) {
        DiscRig rig(ShippedProfile(name));
        rig.Identify();
        EXPECT_EQ(rig.Run->LastOutcome(), RunOutcome::Identified) << name;
        EXPECT_FALSE(DebugAsksForFeature(rig, "3B")) << name;
    }
}

// A drive that goes away mid-run: the run's own lines stay, one red line names the device and the
// system error after them, and the outcome is a drive error unless the disc was identified already.
TEST(IdentificationRun, DriveThatGoesAwayIsNamedAfterTheRunsLines) {
    struct Row {
        const char* phase;
        std::uint32_t goneAfter; // commands: scan INQUIRY, list INQUIRY, 3 GET CONFIGURATION, then the run
        const char* lastRunLine;
        RunOutcome outcome;
    };
    const Row rows[] = {
        {"before the first test", 5,
         "Unable To Initialize Disc In Time : No sense data available - No additional information [00/00/00]",
         RunOutcome::DriveError},
        {"after the first test", 6, "Disc Identification Requires DVD+R/+RW or DVD-R/-RW Media And Matching Writer",
         RunOutcome::DriveError},
        {"after the block was read", 9, "Disc Identification Completed Successfully", RunOutcome::Identified},
    };
    for (const Row& row : rows) {
        DriveProfile profile = ShippedProfile("dvd+r");
        profile.GoneAfter = row.goneAfter;
        DiscRig rig(profile);
        EXPECT_LE(rig.Identify(), 1) << row.phase; // a gone drive ends the wait at once
        EXPECT_EQ(rig.Run->LastOutcome(), row.outcome) << row.phase;
        const auto& lines = rig.State.Log.Window(LogWindowId::Status).Lines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2].Text, row.lastRunLine) << row.phase;
        EXPECT_EQ(lines.back().Text, "ERROR : Drive sim:dvd+r Stopped Responding : No such device") << row.phase;
        EXPECT_EQ(lines.back().TextColour, Colour::Red) << row.phase;
        EXPECT_EQ(rig.State.Log.StatusColour, Colour::Black);
        EXPECT_TRUE(rig.State.MayClose);
    }
}

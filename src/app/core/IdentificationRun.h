// SPDX-License-Identifier: GPL-3.0-or-later
// One identification: lock, reset, wait for the disc, family decision, decode, report, unlock.
#pragma once
#include "app/core/MainState.h"
#include "drivelib/DriveCommands.h"
#include "settings/SettingsAccess.h"

namespace tavrel {

// How the last run ended.
enum class RunOutcome {
    None,              // no run yet
    Running,           // locked, testing or waiting for the disc
    Identified,        // "Disc Identification Completed Successfully"
    DecoderFailed,     // "Disc Identification Did Not Complete Successfully"
    NoDisc,            // medium not present at the first test
    NotReadyInTime,    // not ready within the wait, or removed during it
    UnsupportedMedium, // no DVD, BD-R/-RE or CD-R/-RW path identified the disc family
    DriveError,        // the drive went away during the run (a device call failed with ENODEV, ENXIO, EIO)
};

constexpr int PollDiscTicks = 12; // one test a second for about 12 seconds
constexpr unsigned PollDiscIntervalMs = 1000;

// The start-up lines of the status log: the version, the drive interface, the back-end's errors.
void WriteStartupLines(MainState& state, const ASPI& drive);

// One identification: lock, reset, wait for the disc, decide its family, decode, report, unlock.
// Something outside calls PollDiscTimerTimer once a second while PollDiscTimerEnabled() holds: the
// window's timer, the command-line tool's loop, or a test.
class IdentificationRun {
public:
    IdentificationRun(MainState& state, DriveCommands& drive, SettingsAccess& settings);

    void ADIP_ButtonClick();
    void IdentifyClick() { ADIP_ButtonClick(); }
    void PollDiscTimerTimer();
    bool PollDiscTimerEnabled() const { return pollEnabled_; }
    int PollDiscTimerTag() const { return pollTag_; }
    void IdentifyDisc();
    void ResetResults();

    void SetMenuItemState(MenuItemId item, bool enabled);
    void SetCloseAllowed(bool allowed);
    // Enables or disables one control of the run's list (a menu item through SetMenuItemState).
    void SetControl(ControlId control, bool enabled);
    void Lock();
    void Unlock();

    RunOutcome LastOutcome() const { return outcome_; }
    // Between the click and the end of the run (controls locked).
    bool Running() const { return outcome_ == RunOutcome::Running; }

private:
    void SetPollTimer(bool enabled);
    void AnnounceFamily(SheetId sheet, const char* line, int discKind);
    void PrintFailureLine(const char* prefix);
    void ReportLostDrive();
    void FinishRun();
    void WriteOpeningRecordLines();
    void ReportDecoderResult(bool succeeded);
    bool IdentifyBd(std::uint16_t profile);
    bool IdentifyCd();
    void ReportUnsupportedMedium();
    DecodeContext MakeDecodeContext();

    MainState& state_;
    DriveCommands& drive_;
    SettingsAccess& settings_;
    bool pollEnabled_ = false;
    int pollTag_ = 0;
    RunOutcome outcome_ = RunOutcome::None;
};

} // namespace tavrel

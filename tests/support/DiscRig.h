// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The identification core on emulated drives: the main window's state, the library, the run and the
// drive list, with a clock that never waits and settings in memory.
#include "app/core/DriveList.h"
#include "app/core/IdentificationRun.h"
#include "drivelib/emulator/EmulatorBackend.h"
#include "support/FakeClock.h"
#include "support/FakeSettings.h"
#include "support/LineQueries.h"
#include "support/Profiles.h"

#include <memory>

namespace tavrel::test {

struct DiscRig {
    FakeClock Clock;
    FakeSettings Settings;
    MainState State;
    std::unique_ptr<DriveCommands> Drive;
    std::unique_ptr<IdentificationRun> Run;
    std::unique_ptr<DriveList> Drives;

    explicit DiscRig(std::vector<DriveProfile> profiles) {
        State.InstallationID = "{11111111-2222-3333-4444-555555555555}";
        State.Log.TimeOfDay = [] { return std::string("12:34:56"); };
        Drive = std::make_unique<DriveCommands>(std::make_unique<EmulatorBackend>(std::move(profiles), Clock), Clock);
        Drive->SetOutput(&State);
        Drive->SetOptions(&State.Options);
        Run = std::make_unique<IdentificationRun>(State, *Drive, Settings);
        Drives = std::make_unique<DriveList>(State, *Drive, *Run);
        Drives->PopulateDriveList();
    }
    explicit DiscRig(const DriveProfile& profile) : DiscRig(std::vector<DriveProfile>{profile}) {}

    // Presses "Identify" and ticks the wait until it ends; returns the ticks it took.
    int Identify() {
        Run->ADIP_ButtonClick();
        int ticks = 0;
        while (Run->PollDiscTimerEnabled() && ticks < 100) {
            Clock.Sleep(PollDiscIntervalMs);
            Run->PollDiscTimerTimer();
            ++ticks;
        }
        return ticks;
    }

    const std::vector<std::string>& Record() const { return State.Submission->Record.Lines(); }
    std::vector<std::string> Status() const { return State.Log.Window(LogWindowId::Status).Texts(); }
    std::vector<std::string> Window(LogWindowId id) const { return State.Log.Window(id).Texts(); }
    // Record lines from the first one with `key` on.
    std::vector<std::string> RecordFrom(const std::string& key) const { return LinesFromKey(Record(), key); }
    bool StatusHas(const std::string& text) const { return StatusCount(text) > 0; }
    int StatusCount(const std::string& text) const { return LineCount(Status(), text); }
};

} // namespace tavrel::test

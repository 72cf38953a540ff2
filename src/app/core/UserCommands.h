// SPDX-License-Identifier: GPL-3.0-or-later
// The user's commands that reset results: "Clear All" of a log window and the stored option toggles.
#pragma once
#include "app/core/IdentificationRun.h"
#include "app/core/MainState.h"
#include "settings/SettingsAccess.h"

namespace tavrel {

// "Clear All" of a log window's popup menu: that window, the status log, then ResetResults. Safe while
// a run is processing window messages: the run's later lines go to the new record.
void ClearAll(MainState& state, IdentificationRun& run, LogWindowId window);

// The options the user toggles that are stored in the settings.
enum class StoredOption {
    AttachMediaBlock,
    AttachDriveCapabilities,
    DiscardHeader,
    ReduceTransferLength,
    CheckForUpdate,
    CycleButtonImage
};

struct StoredOptionRow {
    StoredOption Id;
    bool OptionState::*Member; // the option's state, the single truth the menu items render
    const char* Setting;
    const char* OnText; // stored when the option is on
    const char* OffText;
    bool ResetsResults; // results read with the old setting disappear
};

inline constexpr StoredOptionRow StoredOptions[] = {
    {StoredOption::AttachMediaBlock, &OptionState::AttachMediaBlock, SettingName::AttachMediaBlock, "YES", "NO", false},
    {StoredOption::AttachDriveCapabilities, &OptionState::AttachDriveCapabilities, SettingName::AttachDriveCapabilities,
     "YES", "NO", false},
    {StoredOption::DiscardHeader, &OptionState::DiscardHeader, SettingName::DiscardHeader, "YES", "NO", true},
    {StoredOption::ReduceTransferLength, &OptionState::ReduceTransferLength, SettingName::ForceSmallTransferLength,
     "YES", "NO", true},
    {StoredOption::CheckForUpdate, &OptionState::CheckForUpdate, SettingName::CheckForUpdate, "YES", "NO", false},
    {StoredOption::CycleButtonImage, &OptionState::CycleButtonImage, SettingName::CycleButtonImage, "1", "0", false},
};

const StoredOptionRow& StoredOptionOf(StoredOption option);

// Toggles the option in the options state, stores it, and resets the results where the row says so.
void ToggleStoredOption(MainState& state, SettingsAccess& settings, IdentificationRun& run, StoredOption option);

} // namespace tavrel

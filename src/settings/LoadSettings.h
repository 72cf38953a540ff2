// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the stored settings, and the start-up steps that write: the button picture, the installation
// identifier, the identify counter.
#pragma once
#include "output/OptionState.h"
#include "settings/SettingsAccess.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavrel {

// What the stored settings give at start-up.
struct LoadedSettings {
    OptionState Options;
    int ButtonImage = 1; // 1, 2 or 3
    std::string InstallationID;
    std::int32_t IdentifyCounter = 0;
};

// Every value of the settings table as stored now. Writes nothing.
SettingValues ReadSettings(SettingsAccess& settings);

// The options, picture, identifier and counter the stored values give, without any start-up step:
// the button picture as stored, the identifier empty when none is stored. Writes nothing.
LoadedSettings ReadStoredSettings(SettingsAccess& settings);

// The window's start-up step: the picture after the stored one when cycling is on, stored back.
int AdvanceButtonPicture(SettingsAccess& settings, const SettingValues& values);

// The installation identifier; on first use one is created and stored.
std::string EnsureInstallationId(SettingsAccess& settings, const std::string& stored);

// The window's start-up: the stored values, the button picture advanced and the identifier ensured.
LoadedSettings LoadSettings(SettingsAccess& settings);

// The command-line tool's start-up: the stored values and the identifier ensured; nothing else written.
LoadedSettings LoadCommandLineSettings(SettingsAccess& settings);

// Adds one to the count stored now (which other processes may have changed) and stores it; `counter`
// becomes the stored count.
void IncrementIdentifyCount(SettingsAccess& settings, std::int32_t& counter);

// "YES" or "NO".
inline const char* YesNo(bool on) {
    return on ? "YES" : "NO";
}

} // namespace tavrel

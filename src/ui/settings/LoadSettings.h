#pragma once
#include "ui/output/OptionState.h"
#include "ui/settings/SettingsAccess.h"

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

// Reads every value with its default, advances the button picture when cycling is on and writes the
// picture back, and creates the installation identifier on first use.
LoadedSettings LoadSettings(SettingsAccess& settings);

// A stored number: optional sign and decimal digits within 32 bits; anything else is empty.
std::optional<std::int32_t> ParseSettingNumber(const std::string& text);

// Adds one to the counter and stores it.
void IncrementIdentifyCount(SettingsAccess& settings, std::int32_t& counter);

// "YES" or "NO".
inline const char* YesNo(bool on) {
    return on ? "YES" : "NO";
}

} // namespace tavrel

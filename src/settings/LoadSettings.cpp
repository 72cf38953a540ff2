// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the stored settings by the table's rules, and the start-up steps that write.
#include "settings/LoadSettings.h"

#include <climits>

namespace tavrel {

SettingValues ReadSettings(SettingsAccess& settings) {
    SettingValues values;
    for (const SettingKey& key : SettingKeys)
        values.Set(key.Name, settings.ReadSetting(key.Name));
    return values;
}

namespace {

int PictureOf(std::int64_t number) {
    return (number == 2 || number == 3) ? int(number) : 1;
}

OptionState OptionsFrom(const SettingValues& values) {
    OptionState options;
    options.AttachMediaBlock = values.IsOn(SettingName::AttachMediaBlock);
    options.AttachDriveCapabilities = values.IsOn(SettingName::AttachDriveCapabilities);
    options.DiscardHeader = values.IsOn(SettingName::DiscardHeader);
    options.ReduceTransferLength = values.IsOn(SettingName::ForceSmallTransferLength);
    options.CheckForUpdate = values.IsOn(SettingName::CheckForUpdate);
    options.CycleButtonImage = values.IsOn(SettingName::CycleButtonImage);
    options.AttachDunmereFormat = false; // not stored: off at every start
    return options;
}

LoadedSettings LoadedFrom(const SettingValues& values) {
    LoadedSettings loaded;
    loaded.Options = OptionsFrom(values);
    loaded.ButtonImage = PictureOf(values.Number(SettingName::ActiveButtonImage));
    loaded.InstallationID = values.Stored(SettingName::InstallationID);
    loaded.IdentifyCounter = std::int32_t(values.Number(SettingName::IdentifyCount));
    return loaded;
}

} // namespace

LoadedSettings ReadStoredSettings(SettingsAccess& settings) {
    return LoadedFrom(ReadSettings(settings));
}

int AdvanceButtonPicture(SettingsAccess& settings, const SettingValues& values) {
    std::int64_t image = values.Number(SettingName::ActiveButtonImage);
    if (values.IsOn(SettingName::CycleButtonImage) && image < INT32_MAX)
        ++image;
    const int picture = PictureOf(image);
    settings.WriteSetting(SettingName::ActiveButtonImage, std::to_string(picture));
    return picture;
}

// The identifier is made under the store's update lock, so that processes starting together on a new
// machine keep the one the first of them stored.
std::string EnsureInstallationId(SettingsAccess& settings, const std::string& stored) {
    if (!stored.empty())
        return stored;
    return settings.UpdateSetting(SettingName::InstallationID, [&settings](const std::string& now) {
        return now.empty() ? settings.CreateGuidString() : now;
    });
}

LoadedSettings LoadSettings(SettingsAccess& settings) {
    const SettingValues values = ReadSettings(settings);
    LoadedSettings loaded = LoadedFrom(values);
    loaded.ButtonImage = AdvanceButtonPicture(settings, values);
    loaded.InstallationID = EnsureInstallationId(settings, loaded.InstallationID);
    return loaded;
}

LoadedSettings LoadCommandLineSettings(SettingsAccess& settings) {
    LoadedSettings loaded = ReadStoredSettings(settings);
    loaded.InstallationID = EnsureInstallationId(settings, loaded.InstallationID);
    return loaded;
}

void IncrementIdentifyCount(SettingsAccess& settings, std::int32_t& counter) {
    const std::string stored = settings.UpdateSetting(SettingName::IdentifyCount, [](const std::string& now) {
        // The counter is a signed 32-bit number; it wraps as such rather than overflowing.
        const std::int32_t count = ParseSettingNumber(now).value_or(0);
        return std::to_string(std::int32_t(std::uint32_t(count) + 1u));
    });
    counter = ParseSettingNumber(stored).value_or(0);
}

} // namespace tavrel

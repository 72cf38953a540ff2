#include "ui/settings/LoadSettings.h"

#include <charconv>
#include <climits>

namespace tavrel {

std::optional<std::int32_t> ParseSettingNumber(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

LoadedSettings LoadSettings(SettingsAccess& settings) {
    LoadedSettings loaded;
    int image = ParseSettingNumber(settings.ReadSetting(SettingName::ActiveButtonImage)).value_or(1);
    loaded.Options.CycleButtonImage =
        ParseSettingNumber(settings.ReadSetting(SettingName::CycleButtonImage)).value_or(0) != 0;
    if (loaded.Options.CycleButtonImage && image < INT32_MAX)
        ++image;
    loaded.ButtonImage = (image == 2 || image == 3) ? image : 1;
    settings.WriteSetting(SettingName::ActiveButtonImage, std::to_string(loaded.ButtonImage));

    loaded.Options.AttachMediaBlock = settings.ReadSetting(SettingName::AttachMediaBlock) == "YES";
    loaded.Options.AttachDriveCapabilities = settings.ReadSetting(SettingName::AttachDriveCapabilities) == "YES";
    loaded.Options.DiscardHeader = settings.ReadSetting(SettingName::DiscardHeader) != "NO";
    loaded.Options.ReduceTransferLength = settings.ReadSetting(SettingName::ForceSmallTransferLength) == "YES";
    loaded.Options.AttachDunmereFormat = false;

    loaded.InstallationID = settings.ReadSetting(SettingName::InstallationID);
    if (loaded.InstallationID.empty()) {
        loaded.InstallationID = settings.CreateGuidString();
        settings.WriteSetting(SettingName::InstallationID, loaded.InstallationID);
    }
    loaded.IdentifyCounter = ParseSettingNumber(settings.ReadSetting(SettingName::IdentifyCount)).value_or(0);
    return loaded;
}

void IncrementIdentifyCount(SettingsAccess& settings, std::int32_t& counter) {
    // The counter is a signed 32-bit number; it wraps as such rather than overflowing.
    counter = std::int32_t(std::uint32_t(counter) + 1u);
    settings.WriteSetting(SettingName::IdentifyCount, std::to_string(counter));
}

} // namespace tavrel

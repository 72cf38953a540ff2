// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the submitted-disc list in the settings.
#include "online/SubmittedUdis.h"

#include "online/SettingsKeyText.h"

namespace tavrel {

SubmittedUdis::SubmittedUdis(SettingsAccess& settings, LogOutput& log, const std::string& driveLabel,
                             const std::string& firmwareLabel)
    : settings_(settings), log_(log),
      group_(std::string(SubmittedUdisGroup) + "/" + EscapeKeyText(driveLabel + firmwareLabel)) {}

bool SubmittedUdis::WasUdiSubmitted(const std::string& udi) {
    log_.PrintDebug("Looking for previous submission of UDI : %s", udi.c_str());
    log_.PrintDebug(" > KEY : %s", group_.c_str());
    log_.PrintDebug(" > UDI : %s", udi.c_str());
    const std::vector<std::string> names = settings_.ValueNames(group_);
    bool found = false;
    // A value whose text is empty is a mark that was taken back (ReleaseUdi).
    for (auto name = names.rbegin(); name != names.rend() && !found; ++name)
        found = UnescapeKeyText(*name) == udi && !settings_.ReadSetting(group_ + "/" + *name).empty();
    log_.PrintDebug(found ? " > UDI has been found" : " > UDI has NOT been found");
    return found;
}

void SubmittedUdis::RememberSubmittedUdi(const std::string& udi) {
    log_.PrintDebug("Writing UDI to REG : %s", udi.c_str());
    log_.PrintDebug(" > KEY : %s", group_.c_str());
    log_.PrintDebug(" > UDI : %s", udi.c_str());
    settings_.WriteSetting(group_ + "/" + EscapeKeyText(udi), SubmittedUdiMark);
}

bool SubmittedUdis::ClaimUdi(const std::string& udi) {
    bool claimed = false;
    settings_.UpdateSetting(group_ + "/" + EscapeKeyText(udi), [&claimed](const std::string& stored) {
        claimed = stored.empty();
        return claimed ? std::string(SubmittedUdiMark) : stored;
    });
    log_.PrintDebug(claimed ? " > UDI marked as submitted before sending" : " > UDI already marked as submitted");
    return claimed;
}

void SubmittedUdis::ReleaseUdi(const std::string& udi) {
    log_.PrintDebug("Taking back the submission mark of UDI : %s", udi.c_str());
    settings_.UpdateSetting(group_ + "/" + EscapeKeyText(udi), [](const std::string&) { return std::string(); });
}

} // namespace tavrel

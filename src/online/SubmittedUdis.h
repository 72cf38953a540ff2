// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list of discs already submitted, per drive and firmware: "Submitted UDIs/<drive><firmware>" in
// the settings, one value "NOT_SET" per disc label.
#include "output/LogOutput.h"
#include "settings/SettingsAccess.h"

#include <string>

namespace tavrel {

constexpr const char* SubmittedUdisGroup = SettingName::SubmittedUdis;

class SubmittedUdis {
public:
    // The drive's group: the drive label (vendor and product in brackets) followed by the firmware label.
    SubmittedUdis(SettingsAccess& settings, LogOutput& log, const std::string& driveLabel,
                  const std::string& firmwareLabel);

    bool WasUdiSubmitted(const std::string& udi);
    void RememberSubmittedUdi(const std::string& udi);

    // "Submitted UDIs/" and the escaped drive and firmware labels.
    const std::string& KeyPath() const { return group_; }

private:
    SettingsAccess& settings_;
    LogOutput& log_;
    std::string group_;
};

} // namespace tavrel

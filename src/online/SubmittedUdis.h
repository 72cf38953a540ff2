// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list of discs already submitted, per drive and firmware: "Submitted UDIs/<drive><firmware>" in
// the settings, one value "NOT_SET" per disc label.
#include "output/LogOutput.h"
#include "settings/SettingsAccess.h"

#include <string>

namespace tavrel {

constexpr const char* SubmittedUdisGroup = SettingName::SubmittedUdis;
constexpr const char* SubmittedUdiMark = "NOT_SET"; // the text of each submitted disc's value

class SubmittedUdis {
public:
    // The drive's group: the drive label (vendor and product in brackets) followed by the firmware label.
    SubmittedUdis(SettingsAccess& settings, LogOutput& log, const std::string& driveLabel,
                  const std::string& firmwareLabel);

    bool WasUdiSubmitted(const std::string& udi);
    void RememberSubmittedUdi(const std::string& udi);
    // Marks the disc as submitted before it is sent, testing and marking as one step under the settings'
    // update lock, so that of several programs sharing the settings only one sends it: true when this
    // call marked it, false when it was marked already (submitted, or being sent by another program).
    bool ClaimUdi(const std::string& udi);
    // Takes back a mark of ClaimUdi when the server did not store the disc (the mark then reads as not
    // submitted: its text is empty).
    void ReleaseUdi(const std::string& udi);

    // "Submitted UDIs/" and the escaped drive and firmware labels.
    const std::string& KeyPath() const { return group_; }

private:
    SettingsAccess& settings_;
    LogOutput& log_;
    std::string group_;
};

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The version check and usage counter: at start-up and on demand, at most once an hour, through "T+V_0".
#include "online/CheckServer.h"
#include "online/Endpoints.h"
#include "settings/SettingsAccess.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavrel {

constexpr std::int64_t VersionCheckInterval = 3600; // seconds between two checks after a successful one
constexpr const char* FirstRunNoticeCaption = "Tavrel";
constexpr const char* FirstRunNoticeText =
    "During start-up of 'Tavrel' your internet connection will be used to check if a new\n"
    "version is available. If desired, you can disable this functionality in the 'On-Line'-Menu.";

// How the last check ended, for the command line and the tests.
enum class VersionOutcome { None, Disabled, NotConfigured, Postponed, Running, UpToDate, NewVersion, NoInformation };

// The status line of a build whose online services have no address: neutral, said once, no request made.
constexpr const char* NotConfiguredStatus =
    "Online Services Are Not Configured (Set TAVREL_SERVER Or The Setting ServerAddress To The Server's Address)";

// The program's facts the check reports and compares.
struct VersionFacts {
    std::string VersionString;   // "3.2", compared with the server's version
    std::string VersionCode;     // "32B2", sent as V
    std::string HomePageAddress; // named in the new-version message
};

class VersionCheck {
public:
    VersionCheck(LogOutput& log, SettingsAccess& settings, OnlineEndpoints endpoints, VersionFacts facts,
                 WebClientFactory makeClient, PollDriver driver = PollDriver::OwnTimer);
    // A check that has not settled gives its hour back (see HourlyThrottle).
    ~VersionCheck();

    // What the check reads from its owner when it runs.
    std::function<std::string()> InstallationId = [] { return std::string(); };
    std::function<std::int32_t()> IdentifyCounter = [] { return 0; };
    std::function<int()> ButtonImage = [] { return 0; }; // B: 0 when cycling, else the picture 1-3
    // The calendar clock: seconds since 1970-01-01 00:00 UTC.
    std::function<std::int64_t()> Clock;
    // What the window shows; each may be left empty.
    std::function<void()> ShowWindowNow;             // the first run shows the main window at once
    std::function<void(bool on)> ShowAutomaticCheck; // the menu item's on/off state
    std::function<void()> ShowFirstRunNotice;        // the notice box, modal
    std::function<void()> ShowStatusTab;

    void StartupVersionCheck();
    void CheckForUpdateNowClick();
    void RunVersionCheck();
    bool ProcessVersionReply(const std::vector<std::string>& lines, int urlIndex);

    // URL 1: the counter script with V, B, I and C.
    std::string CounterRequest() const;
    CheckServer& Transport() { return *transport_; }
    VersionOutcome LastOutcome() const { return outcome_; }

private:
    void HourlyThrottle();
    bool NotConfigured();
    void ReleaseClaim();
    std::int32_t Now() const;

    LogOutput& log_;
    SettingsAccess& settings_;
    OnlineEndpoints endpoints_;
    VersionFacts facts_;
    std::unique_ptr<CheckServer> transport_;
    VersionOutcome outcome_ = VersionOutcome::None;
    // The stamp this check wrote when the throttle let it through, and the one it replaced; given back
    // when the check ends without a version line.
    std::optional<std::string> claimedStamp_;
    std::string stampBefore_;
};

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The version check: throttle, counter request, reply handling and the first-run notice.
#include "online/VersionCheck.h"

#include "protocol/RecordKeys.h"

#include "protocol/FormEncoding.h"
#include "settings/LoadSettings.h"
#include "text/OutsideText.h"

#include <cctype>
#include <ctime>

namespace tavrel {

namespace {

const std::string VersionKey = std::string(protocol::ReplyKey::CurrentVersion) + "=";
constexpr std::size_t VersionLength = 500; // characters 16 to 515 of the line

std::string UpperAscii(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

VersionCheck::VersionCheck(LogOutput& log, SettingsAccess& settings, OnlineEndpoints endpoints, VersionFacts facts,
                           WebClientFactory makeClient, PollDriver driver)
    : Clock([] { return std::int64_t(std::time(nullptr)); }), log_(log), settings_(settings),
      endpoints_(std::move(endpoints)), facts_(std::move(facts)) {
    transport_ = std::make_unique<CheckServer>(
        log_, true, "T+V_0",
        [this](const std::vector<std::string>& lines, int index) { return ProcessVersionReply(lines, index); },
        std::move(makeClient), driver);
}

VersionCheck::~VersionCheck() {
    ReleaseClaim();
}

// The calendar clock as the signed 32-bit number the settings keep.
std::int32_t VersionCheck::Now() const {
    return std::int32_t(std::uint32_t(std::uint64_t(Clock())));
}

// Without an address no request is made: one neutral line says how to configure the services.
bool VersionCheck::NotConfigured() {
    if (endpoints_.VersionCheckConfigured())
        return false;
    log_.PrintStatus("%s", NotConfiguredStatus);
    outcome_ = VersionOutcome::NotConfigured;
    return true;
}

void VersionCheck::StartupVersionCheck() {
    log_.PrintDebug("SecondsElapsedNow=%ld\r\n", long(Now()));
    if (NotConfigured())
        return;
    const std::string setting = settings_.ReadSetting(SettingName::CheckForUpdate);
    if (setting == "NO") {
        if (ShowAutomaticCheck)
            ShowAutomaticCheck(false);
        log_.PrintStatus("Internet Version Check Has Been Disabled By The User");
        outcome_ = VersionOutcome::Disabled;
        return;
    }
    if (setting == "YES") {
        if (ShowAutomaticCheck)
            ShowAutomaticCheck(true);
        log_.PrintDebug("Automatic version check is enabled in registry");
    } else {
        if (ShowWindowNow)
            ShowWindowNow();
        if (ShowAutomaticCheck)
            ShowAutomaticCheck(true);
        settings_.WriteSetting(SettingName::CheckForUpdate, "YES");
        if (ShowFirstRunNotice)
            ShowFirstRunNotice();
    }
    HourlyThrottle();
}

void VersionCheck::CheckForUpdateNowClick() {
    if (ShowStatusTab)
        ShowStatusTab();
    if (NotConfigured())
        return;
    HourlyThrottle();
}

// The throttle's test and the stamp that claims the hour are one step under the settings' update lock
// (the identify count's), so of several programs sharing the settings exactly one starts a check. A
// check that ends without a version line gives the claim back, so failed checks stay unthrottled; a
// program killed during its check leaves the claim, which postpones checks for that hour.
void VersionCheck::HourlyThrottle() {
    const std::int32_t now = Now();
    std::int32_t last = 0;
    bool due = false;
    std::string before;
    const bool earlierCheckRuns = transport_->PollTimerEnabled(); // then the new one silently does not happen
    settings_.UpdateSetting(SettingName::SecondsElapsedAtLastCheck, [&](const std::string& stored) {
        before = stored;
        last = ParseSettingNumber(stored).value_or(0);
        due = std::int64_t(now) - std::int64_t(last) >= VersionCheckInterval;
        return due && !earlierCheckRuns ? std::to_string(now) : stored;
    });
    log_.PrintDebug("READ REG : SecondsElapsedAtLastCheck=%ld", long(last));
    log_.PrintDebug("SecondsElapsedNow=%ld", long(now));
    const std::int64_t elapsed = std::int64_t(now) - std::int64_t(last);
    log_.PrintDebug("** Seconds since last check = %ld", long(elapsed));
    if (due) {
        if (earlierCheckRuns)
            return;
        claimedStamp_ = std::to_string(now);
        stampBefore_ = before;
        RunVersionCheck();
        return;
    }
    log_.PrintStatus("Internet Version Check Postponed Since Last Check Happened Less Than 1 Hour Ago");
    outcome_ = VersionOutcome::Postponed;
}

std::string VersionCheck::CounterRequest() const {
    const std::string pairs[] = {
        protocol::UrlEncodePair("V=" + facts_.VersionCode),
        protocol::UrlEncodePair("B=" + std::to_string(ButtonImage ? ButtonImage() : 0)),
        protocol::UrlEncodePair("I=" + (InstallationId ? InstallationId() : std::string())),
        protocol::UrlEncodePair("C=" + std::to_string(IdentifyCounter ? IdentifyCounter() : 0)),
    };
    return endpoints_.CounterScript + "?" + pairs[0] + "&" + pairs[1] + "&" + pairs[2] + "&" + pairs[3];
}

void VersionCheck::ReleaseClaim() {
    if (!claimedStamp_)
        return;
    const std::string claimed = *claimedStamp_;
    claimedStamp_.reset();
    settings_.UpdateSetting(SettingName::SecondsElapsedAtLastCheck,
                            [&](const std::string& stored) { return stored == claimed ? stampBefore_ : stored; });
}

void VersionCheck::RunVersionCheck() {
    // While an earlier check still runs the new one silently does not happen.
    if (transport_->StartRetrieval(CounterRequest(), endpoints_.ServerInfoPrimary, endpoints_.ServerInfoAlternate, "",
                                   "", ""))
        outcome_ = VersionOutcome::Running;
}

bool VersionCheck::ProcessVersionReply(const std::vector<std::string>& lines, int urlIndex) {
    log_.PrintDebug("Initiating processing of server arguments (count=%d,ADIP_Unit.cpp) : ", int(lines.size()));
    bool found = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        log_.PrintDebug("Server argument %d : %s", int(i), DisplayText(line).c_str());
        if (UpperAscii(line.substr(0, VersionKey.size())) != VersionKey)
            continue;
        found = true;
        const std::string version = UpperAscii(line.substr(VersionKey.size(), VersionLength));
        if (version == facts_.VersionString) {
            log_.PrintStatus("This Version Of 'Tavrel' Is Up-To-Date");
            outcome_ = VersionOutcome::UpToDate;
        } else {
            log_.StatusColour = Colour::Blue;
            log_.PrintStatus("A New Version Is Available (V%s) - Please Visit %s ", DisplayText(version).c_str(),
                             facts_.HomePageAddress.c_str());
            log_.StatusColour = Colour::Black;
            outcome_ = VersionOutcome::NewVersion;
        }
        const std::int32_t now = Now();
        log_.PrintDebug("WRITE REG : SecondsElapsedNow=%ld", long(now));
        settings_.WriteSetting(SettingName::SecondsElapsedAtLastCheck, std::to_string(now));
        claimedStamp_.reset(); // the hour is this check's now
        // The first such line settles the check: a reply of thousands of them is neither logged nor
        // held line by line.
        break;
    }
    if (!found) {
        log_.PrintDebug("Unable to retrieve valid VERSION argument from the above URL");
        if (urlIndex == 3) {
            log_.StatusColour = Colour::Red;
            log_.PrintStatus("Unable To Retrieve Version Info From Server. Please Check Internet Connection");
            log_.StatusColour = Colour::Black;
            outcome_ = VersionOutcome::NoInformation;
            ReleaseClaim();
        }
    }
    return found;
}

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The version check and usage counter against a scripted loopback server: the request, the three
// addresses, the replies that settle it, the first-run notice and the hourly throttle.
#include "support/FakeSettings.h"
#include "support/LoopbackHttpServer.h"
#include "support/OnlineTicks.h"

#include "online/NetworkWebClient.h"
#include "online/VersionCheck.h"

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::test;

namespace {

constexpr std::int64_t Noon = 1'700'000'000; // a calendar clock reading

class VersionCheckTest : public testing::Test {
protected:
    LogOutput log;
    FakeSettings settings;
    LoopbackHttpServer http;
    std::int64_t now = Noon;
    std::vector<std::string> events;
    // The reply of each address: counter script, primary and alternate information file.
    QByteArray counterReply = "OK", primaryReply = "", alternateReply = "";
    std::unique_ptr<VersionCheck> check;

    void SetUp() override {
        http.Respond = [this](const HttpRequest& request) {
            if (request.Target.startsWith("/my_php/process_counters.php?"))
                return ScriptedReply{200, counterReply};
            if (request.Target == "/alt/downloads/orvaneserverinfo.txt")
                return ScriptedReply{200, alternateReply};
            if (request.Target == "/downloads/orvaneserverinfo.txt")
                return ScriptedReply{200, primaryReply};
            return ScriptedReply{404, "not here"};
        };
        OnlineEndpoints endpoints = OnlineEndpoints::AtServer(http.Base());
        endpoints.ServerInfoAlternate = http.Base() + "alt/downloads/orvaneserverinfo.txt";
        check = std::make_unique<VersionCheck>(log, settings, endpoints, VersionFacts{"3.2", "32B2", "https://home/"},
                                               NetworkWebClient::Factory(), PollDriver::Caller);
        check->Clock = [this] { return now; };
        check->InstallationId = [] { return std::string("{0A1B2C3D-0000-1111-2222-333344445555}"); };
        check->IdentifyCounter = [] { return 7; };
        check->ButtonImage = [] { return 2; };
        check->ShowWindowNow = [this] { events.push_back("window shown"); };
        check->ShowFirstRunNotice = [this] { events.push_back("notice"); };
        check->ShowAutomaticCheck = [this](bool on) { events.push_back(on ? "item on" : "item off"); };
    }
    std::vector<std::string> Status() const { return log.Window(LogWindowId::Status).Texts(); }
    void Finish() { TickUntilIdle(check->Transport()); }
};

TEST_F(VersionCheckTest, TheCounterRequestCarriesVersionButtonInstallationAndCount) {
    EXPECT_EQ(check->CounterRequest(), http.Base() +
                                           "my_php/process_counters.php?V=32B2&B=2&I=%7B0A1B2C3D%2D0000%2D1111"
                                           "%2D2222%2D333344445555%7D&C=7");
}

TEST_F(VersionCheckTest, WhichAddressSettlesTheCheck) {
    struct Case {
        const char* name;
        QByteArray counter, primary, alternate;
        std::size_t requests;
        std::vector<std::string> status;
    };
    const std::vector<Case> cases = {
        {"counter script answers", "CURRENTVERSION=3.2\r\n", "", "", 1, {"This Version Of 'Tavrel' Is Up-To-Date"}},
        {"primary file",
         "COUNTED",
         "CURRENTVERSION=3.3",
         "",
         2,
         {"A New Version Is Available (V3.3) - Please Visit https://home/ "}},
        {"alternate file",
         "",
         "<html>not found</html>",
         "CURRENTVERSION=3.2",
         3,
         {"This Version Of 'Tavrel' Is Up-To-Date"}},
        {"none",
         "",
         " CURRENTVERSION=3.2",
         "VERSION=3.2",
         3,
         {"Unable To Retrieve Version Info From Server. Please Check Internet Connection"}},
        {"lower case key",
         "currentversion=3.2b",
         "",
         "",
         1,
         {"A New Version Is Available (V3.2B) - Please Visit https://home/ "}},
        {"trailing blank",
         "CURRENTVERSION=3.2 ",
         "",
         "",
         1,
         {"A New Version Is Available (V3.2 ) - Please Visit https://home/ "}},
        // The first CURRENTVERSION= line settles the check; later ones are not looked at.
        {"two lines", "CURRENTVERSION=3.2\nCURRENTVERSION=4.0", "", "", 1, {"This Version Of 'Tavrel' Is Up-To-Date"}},
        // The server's bytes are Windows-1252: E9h is shown as U+00E9.
        {"Windows-1252 version",
         "CURRENTVERSION=3.2\xE9",
         "",
         "",
         1,
         {"A New Version Is Available (V3.2\u00e9) - Please Visit https://home/ "}},
    };
    for (const Case& c : cases) {
        log.Clear(LogWindowId::Status);
        http.Received.clear();
        settings.Values.clear();
        counterReply = c.counter;
        primaryReply = c.primary;
        alternateReply = c.alternate;
        check->RunVersionCheck();
        Finish();
        EXPECT_EQ(http.Received.size(), c.requests) << c.name;
        EXPECT_EQ(Status(), c.status) << c.name;
        const bool found = c.status[0].rfind("Unable", 0) != 0;
        EXPECT_EQ(settings.ReadSetting("SecondsElapsedAtLastCheck"), found ? std::to_string(Noon) : "") << c.name;
    }
}

// A reply of 61,000 CURRENTVERSION= lines (cut at the transport's 1 MiB): the first line settles it, with
// one status line, one stamp and one logged argument.
TEST_F(VersionCheckTest, AFloodOfVersionLinesIsSettledByTheFirst) {
    counterReply.clear();
    for (int i = 0; i < 61000; ++i)
        counterReply += "CURRENTVERSION=3.2\r\n";
    check->RunVersionCheck();
    Finish();
    EXPECT_EQ(Status(), std::vector<std::string>{"This Version Of 'Tavrel' Is Up-To-Date"});
    std::size_t arguments = 0;
    for (const std::string& line : log.Window(LogWindowId::Debug).Texts())
        arguments += line.rfind("Server argument ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(arguments, 1u);
    EXPECT_EQ(settings.ReadSetting("SecondsElapsedAtLastCheck"), std::to_string(Noon));
}

TEST_F(VersionCheckTest, ARefusedConnectionEndsInTheRedMessage) {
    OnlineEndpoints refused = OnlineEndpoints::AtServer(LoopbackHttpServer::RefusingBase());
    check = std::make_unique<VersionCheck>(log, settings, refused, VersionFacts{"3.2", "32B2", "h"},
                                           NetworkWebClient::Factory(), PollDriver::Caller);
    check->RunVersionCheck();
    Finish();
    ASSERT_EQ(log.Window(LogWindowId::Status).Lines().size(), 1u);
    EXPECT_EQ(log.Window(LogWindowId::Status).Lines()[0].TextColour, Colour::Red);
    EXPECT_EQ(check->LastOutcome(), VersionOutcome::NoInformation);
}

TEST_F(VersionCheckTest, FirstRunShowsTheNoticeOverTheVisibleWindowAndChecks) {
    counterReply = "CURRENTVERSION=3.2";
    check->StartupVersionCheck();
    EXPECT_EQ(events, (std::vector<std::string>{"window shown", "item on", "notice"}));
    EXPECT_EQ(settings.ReadSetting("CheckForUpdate"), "YES");
    Finish();
    EXPECT_EQ(http.Received.size(), 1u);
    // The next start-up within the hour shows no notice and is postponed.
    events.clear();
    now += 59 * 60;
    check->StartupVersionCheck();
    EXPECT_EQ(events, std::vector<std::string>{"item on"});
    EXPECT_EQ(Status().back(), "Internet Version Check Postponed Since Last Check Happened Less Than 1 Hour Ago");
    EXPECT_EQ(http.Received.size(), 1u);
}

// The notice names the menu that holds the switch.
TEST_F(VersionCheckTest, TheFirstRunNoticeNamesTheOnLineMenu) {
    EXPECT_NE(std::string(FirstRunNoticeText).find("in the 'On-Line'-Menu."), std::string::npos);
    EXPECT_EQ(std::string(FirstRunNoticeText).find("'Options'"), std::string::npos);
}

// A build without an address: one neutral line at start-up and on the menu command, no request, no
// first-run notice, nothing written.
TEST_F(VersionCheckTest, NoAddressMeansOneNeutralLineAndNoRequest) {
    check = std::make_unique<VersionCheck>(log, settings, OnlineEndpoints{}, VersionFacts{"3.2", "32B2", "h"},
                                           NetworkWebClient::Factory(), PollDriver::Caller);
    check->ShowFirstRunNotice = [this] { events.push_back("notice"); };
    check->StartupVersionCheck();
    check->CheckForUpdateNowClick();
    EXPECT_EQ(Status(), (std::vector<std::string>{NotConfiguredStatus, NotConfiguredStatus}));
    for (const LogLine& line : log.Window(LogWindowId::Status).Lines())
        EXPECT_EQ(line.TextColour, Colour::Black);
    EXPECT_FALSE(check->Transport().PollTimerEnabled());
    EXPECT_EQ(check->LastOutcome(), VersionOutcome::NotConfigured);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(settings.Values.empty());
    EXPECT_TRUE(http.Received.empty());
}

// The hour is claimed when the check starts, so a second program sharing the settings is postponed
// while the first one runs; a check that ends without a version line gives the hour back.
TEST_F(VersionCheckTest, TheHourIsClaimedWhileTheCheckRunsAndGivenBackOnFailure) {
    settings.Values["SecondsElapsedAtLastCheck"] = std::to_string(Noon - 7200);
    check->CheckForUpdateNowClick();
    EXPECT_TRUE(check->Transport().PollTimerEnabled());
    EXPECT_EQ(settings.Values["SecondsElapsedAtLastCheck"], std::to_string(Noon));
    VersionCheck second(log, settings, OnlineEndpoints::AtServer(http.Base()), VersionFacts{"3.2", "32B2", "h"},
                        NetworkWebClient::Factory(), PollDriver::Caller);
    second.Clock = [this] { return now; };
    second.CheckForUpdateNowClick();
    EXPECT_EQ(second.LastOutcome(), VersionOutcome::Postponed);
    counterReply = primaryReply = alternateReply = "";
    Finish();
    EXPECT_EQ(check->LastOutcome(), VersionOutcome::NoInformation);
    EXPECT_EQ(settings.Values["SecondsElapsedAtLastCheck"], std::to_string(Noon - 7200));
}

TEST_F(VersionCheckTest, SwitchedOffMeansNoNetworkAtStartUpButTheMenuStillChecks) {
    settings.Values["CheckForUpdate"] = "NO";
    check->StartupVersionCheck();
    EXPECT_EQ(events, std::vector<std::string>{"item off"});
    EXPECT_EQ(Status(), std::vector<std::string>{"Internet Version Check Has Been Disabled By The User"});
    EXPECT_FALSE(check->Transport().PollTimerEnabled());
    check->CheckForUpdateNowClick();
    Finish();
    EXPECT_EQ(http.Received.size(), 3u);
}

TEST_F(VersionCheckTest, TheThrottleCountsFromTheLastSuccessfulCheckOnly) {
    struct Case {
        const char* name;
        std::string stamp;
        std::int64_t now;
        bool runs;
    };
    const std::vector<Case> cases = {
        {"never checked", "", Noon, true},
        {"59 minutes ago", std::to_string(Noon - 59 * 60), Noon, false},
        {"exactly an hour ago", std::to_string(Noon - 3600), Noon, true},
        {"clock set back before the stamp", std::to_string(Noon + 600), Noon, false},
        {"stamp not a number", "yesterday", Noon, true},
    };
    for (const Case& c : cases) {
        settings.Values["SecondsElapsedAtLastCheck"] = c.stamp;
        now = c.now;
        http.Received.clear();
        check->CheckForUpdateNowClick();
        EXPECT_EQ(check->Transport().PollTimerEnabled(), c.runs) << c.name;
        Finish();
        EXPECT_EQ(!http.Received.empty(), c.runs) << c.name;
    }
    // A failed check writes no stamp, so the next one runs at once.
    settings.Values.erase("SecondsElapsedAtLastCheck");
    counterReply = primaryReply = alternateReply = "";
    check->CheckForUpdateNowClick();
    Finish();
    now += 60;
    check->CheckForUpdateNowClick();
    EXPECT_TRUE(check->Transport().PollTimerEnabled());
    Finish();
}

TEST_F(VersionCheckTest, ACheckWhileOneRunsDoesNotStart) {
    http.Respond = [](const HttpRequest&) { return ScriptedReply{200, "", true}; };
    check->RunVersionCheck();
    SettleClient(check->Transport(), 200);
    check->RunVersionCheck();
    SettleClient(check->Transport(), 200);
    EXPECT_EQ(http.Received.size(), 1u);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// "tavrel-cli submit" and "check-version" in-process against a scripted loopback server: outcomes and
// their exit codes, the duplicate rule, --dry-run, --timeout and the remark rules.
#include "support/CliRun.h"
#include "support/FakeClock.h"
#include "support/FakeSettings.h"
#include "support/LoopbackHttpServer.h"

#include "app/cli/Cli.h"
#include "app/cli/OnlineCommands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <sstream>

using namespace tavrel;
using namespace tavrel::test;

namespace {

class OnlineCli : public testing::Test, protected CliRun {
protected:
    LoopbackHttpServer Http;
    ScriptedReply SubmitReply{200, "SUBMIT_STATUS=PASS"};
    QByteArray VersionReply = "CURRENTVERSION=3.2";
    std::function<bool(const std::string&)> AskYesNo;

    void SetUp() override {
        Http.Respond = [this](const HttpRequest& request) {
            if (request.Target.startsWith("/my_php/redirect_post_fast.php"))
                return SubmitReply;
            return ScriptedReply{200, VersionReply};
        };
    }
    int Run(std::vector<std::string> args) {
        Out.str({});
        Err.str({});
        Configure = [this](cli::CliEnvironment& environment) {
            // The production client and event loop, ticked every 20 ms instead of every second.
            environment.Online = OnlineSetup::FromEnvironment();
            environment.Online.Endpoints = OnlineEndpoints::AtServer(Http.Base());
            environment.Online.PollInterval = std::chrono::milliseconds(20);
            environment.AskYesNo = AskYesNo;
        };
        return CliRun::Run(std::move(args));
    }
    std::vector<QByteArray> Posts() const {
        std::vector<QByteArray> bodies;
        for (const HttpRequest& request : Http.Received)
            if (request.Method == "POST")
                bodies.push_back(request.Body);
        return bodies;
    }
    static std::string LastLine(const std::ostringstream& stream) {
        std::string text = stream.str();
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text.substr(text.rfind('\n') + 1);
    }
};

TEST_F(OnlineCli, SubmitPrintsTheServersStatusAndExitsByIt) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        int exit;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"pass", {200, "SUBMIT_STATUS=PASS"}, 0, "SUCCESSFUL - Server Returned 'GOOD'-Status."},
        {"fail", {200, "SUBMIT_STATUS=FAIL"}, 10, "ERROR - Server Returned 'FAIL'-Status. Please Try Again Later."},
        {"reject",
         {200, "x\r\nSUBMIT_STATUS=REJECT  \r\n"},
         11,
         "ERROR - Server Returned 'REJECT'-Status. Please Upgrade."},
        {"no status", {404, "\x1b[31mnot found"}, 12, "ERROR - Server Did Not Respond. Please Try Again Later."},
    };
    for (const Case& c : cases) {
        Settings.Values.clear();
        SubmitReply = c.reply;
        EXPECT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "good", "--remark", "burns fine at 8x"}), c.exit)
            << c.name << Err.str();
        EXPECT_EQ(LastLine(Out), c.text) << c.name;
        EXPECT_EQ(Out.str().find('\x1b'), std::string::npos) << c.name; // no byte of the reply reaches the terminal
    }
    ASSERT_EQ(Posts().size(), cases.size());
    EXPECT_NE(Posts()[0].indexOf("EXTRA%255FINFO%255F01%3Dburns%2Bfine%2Bat%2B8x"), -1);
    EXPECT_NE(Posts()[0].indexOf("USER%255FRATING%3DGOOD%255FRATING"), -1);
}

TEST_F(OnlineCli, ADuplicateIsSentOnlyWhenConfirmed) {
    ASSERT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "average"}), 0) << Err.str();
    EXPECT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "average"}), 13);
    EXPECT_NE(Err.str().find("--yes"), std::string::npos);
    EXPECT_EQ(Posts().size(), 1u);
    std::vector<std::string> asked;
    AskYesNo = [&](const std::string& question) {
        asked.push_back(question);
        return false;
    };
    EXPECT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "average"}), 13);
    EXPECT_EQ(asked.size(), 1u);
    AskYesNo = [](const std::string&) { return true; };
    EXPECT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "average"}), 0);
    AskYesNo = nullptr;
    EXPECT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "average", "--yes"}), 0);
    EXPECT_EQ(Posts().size(), 3u);
}

TEST_F(OnlineCli, DryRunPrintsTheBodyAndSendsNothing) {
    EXPECT_EQ(
        Run({"submit", "--simulate", "dvd+r", "--rating", "none", "--remark", "a=b&c", "--remark", "2nd", "--dry-run"}),
        0);
    const std::string body = LastLine(Out);
    EXPECT_EQ(body.rfind("DATA%5FBLOCK=TEMPLATE%255FVERSION%3D001%26", 0), 0u) << body;
    EXPECT_NE(body.find("EXTRA%255FINFO%255F01%3Da%253Db%2526c%26EXTRA%255FINFO%255F02%3D2nd%26USER%255FRATING%3DNO"
                        "%255FRATING&CHECKSUM="),
              std::string::npos)
        << body;
    EXPECT_TRUE(Http.Received.empty());
}

TEST_F(OnlineCli, AServerThatNeverAnswersEndsAtTheTimeout) {
    SubmitReply = ScriptedReply{200, "", true};
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "bad", "--timeout", "1"}), 12);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(LastLine(Out), "ERROR - Server Did Not Respond. Please Try Again Later.");
}

TEST_F(OnlineCli, RemarksAndRatingsThatCannotTravelAreUsageErrors) {
    EXPECT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "excellent"}), 64);
    EXPECT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "good", "--remark", "\xE4\xB8\xAD"}), 64);
    EXPECT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "good", "--remark", std::string(81, 'x')}), 64);
    EXPECT_EQ(
        Run({"submit", "--simulate", "dvd+r", "--rating", "good", "--remark", "1", "--remark", "2", "--remark", "3"}),
        64);
    EXPECT_TRUE(Http.Received.empty());
    // A disc that cannot be identified is never submitted.
    EXPECT_EQ(Run({"submit", "--simulate", "empty-writer", "--rating", "good"}), 3);
    EXPECT_TRUE(Http.Received.empty());
}

TEST_F(OnlineCli, CheckVersionFollowsTheThrottle) {
    VersionReply = "CURRENTVERSION=3.2";
    EXPECT_EQ(Run({"check-version"}), 0) << Err.str();
    EXPECT_NE(Out.str().find("This Version Of 'Tavrel' Is Up-To-Date"), std::string::npos);
    EXPECT_EQ(Run({"check-version"}), 21);
    Settings.Values.erase("SecondsElapsedAtLastCheck");
    VersionReply = "CURRENTVERSION=4.0";
    EXPECT_EQ(Run({"check-version"}), 20);
    Settings.Values.erase("SecondsElapsedAtLastCheck");
    VersionReply = "nothing";
    Http.Respond = [](const HttpRequest&) { return ScriptedReply{200, "", true}; };
    EXPECT_EQ(Run({"check-version", "--timeout", "1"}), 12);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

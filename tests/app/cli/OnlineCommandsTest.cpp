// SPDX-License-Identifier: GPL-3.0-or-later
// "tavrel-cli submit" and "check-version" in-process against a scripted loopback server: outcomes and
// their exit codes, the duplicate rule, --dry-run, --timeout and the remark rules.
#include "support/CliRun.h"
#include "support/FakeClock.h"
#include "support/FakeSettings.h"
#include "support/LoopbackHttpServer.h"
#include "support/SelfSignedCertificate.h"

#include "app/cli/Cli.h"
#include "app/cli/OnlineCommands.h"
#include "online/QtReplyWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <QUrl>
#include <cctype>
#include <gtest/gtest.h>
#include <optional>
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
    std::optional<OnlineEndpoints> Endpoints; // the server at Http.Base() when empty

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
            // The production client, ticked every 20 ms instead of every second.
            environment.Online = OnlineSetup::FromEnvironment();
            // The loopback servers live on this process's event loop: the tool's waits between two ticks
            // turn it while the web client works on its own threads.
            environment.Online.MakeWait = [] { return std::make_unique<QtReplyWait>(); };
            environment.Online.Endpoints = Endpoints ? *Endpoints : OnlineEndpoints::AtServer(Http.Base());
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
    EXPECT_EQ(Out.str(), "");
    EXPECT_EQ(LastLine(Err), "tavrel-cli: no answer from the server within 1 seconds.");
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
    EXPECT_EQ(Out.str(), "This Version Of 'Tavrel' Is Up-To-Date\n");
    EXPECT_EQ(Run({"check-version"}), 21);
    EXPECT_EQ(Out.str(), "Internet Version Check Postponed Since Last Check Happened Less Than 1 Hour Ago\n");
    Settings.Values.erase("SecondsElapsedAtLastCheck");
    VersionReply = "CURRENTVERSION=4.0";
    EXPECT_EQ(Run({"check-version"}), 20);
    Settings.Values.erase("SecondsElapsedAtLastCheck");
    VersionReply = "nothing";
    Http.Respond = [](const HttpRequest&) { return ScriptedReply{200, "", true}; };
    EXPECT_EQ(Run({"check-version", "--timeout", "1"}), 12);
}

// Without a server address nothing is sent: one line says how to configure the services.
TEST_F(OnlineCli, NoServerAddressSendsNothingAndSaysHowToConfigure) {
    Endpoints = OnlineEndpoints{};
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check-version"},
          std::vector<std::string>{"submit", "--simulate", "dvd+r", "--rating", "good"}}) {
        EXPECT_EQ(Run(args), 14) << args[0];
        EXPECT_EQ(Out.str(), "") << args[0];
        EXPECT_EQ(LastLine(Err), "tavrel-cli: the online services are not configured: set TAVREL_SERVER or the "
                                 "setting ServerAddress to the server's address.")
            << args[0];
    }
    EXPECT_TRUE(Http.Received.empty());
    EXPECT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "good", "--dry-run"}), 0) << "nothing is sent";
}

// A server that cannot be reached is named as the cause, not as a server without a status.
TEST_F(OnlineCli, AServerThatCannotBeReachedIsTheCause) {
    Endpoints = OnlineEndpoints::AtServer(LoopbackHttpServer::RefusingBase());
    EXPECT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "good", "--timeout", "20"}), 12);
    EXPECT_EQ(Out.str(), "");
    EXPECT_EQ(LastLine(Err).rfind("tavrel-cli: the server could not be reached: connection refused by 127.0.0.1:", 0),
              0u)
        << Err.str();
    EXPECT_EQ(Err.str().find("Did Not Respond"), std::string::npos);
    // Not stored: the disc may be sent again without --yes.
    Endpoints = OnlineEndpoints::AtServer(Http.Base());
    EXPECT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "good"}), 0) << Err.str();
}

// The submission's body stays with its origin: a redirect elsewhere is not followed, one within is.
TEST_F(OnlineCli, ARedirectToAnotherOriginIsNotFollowedWithTheBody) {
    LoopbackHttpServer elsewhere;
    elsewhere.Respond = [](const HttpRequest&) { return ScriptedReply{200, "SUBMIT_STATUS=PASS"}; };
    SubmitReply =
        ScriptedReply{307, "moved", false, 0,
                      QByteArray::fromStdString("Location: " + elsewhere.Base() + "my_php/redirect_post_fast.php\r\n")};
    EXPECT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "good", "--timeout", "20"}), 12);
    EXPECT_TRUE(elsewhere.Received.empty()) << "the record went to another server";
    EXPECT_NE(LastLine(Err).find("redirected the post to another origin (" + elsewhere.Base()), std::string::npos)
        << Err.str();

    // Within the origin the post follows with its body, as before.
    Http.Respond = [this](const HttpRequest& request) {
        if (request.Target == "/my_php/redirect_post_fast.php")
            return ScriptedReply{307, "moved", false, 0, "Location: /moved/redirect_post_fast.php\r\n"};
        if (request.Target == "/moved/redirect_post_fast.php")
            return ScriptedReply{200, "SUBMIT_STATUS=PASS"};
        return ScriptedReply{200, VersionReply};
    };
    EXPECT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "bad", "--yes", "--timeout", "20"}), 0) << Err.str();
    ASSERT_EQ(Posts().size(), 3u); // the first run's, then this run's twice
    EXPECT_EQ(Posts()[1], Posts()[2]);
    EXPECT_EQ(Http.Received.back().Target, "/moved/redirect_post_fast.php");
}

// A self-hosted server with its own certificate: refused as not trusted, and reached once --ca-file or
// TAVREL_CA_FILE names the certificate. Certificate errors are never ignored.
TEST_F(OnlineCli, AServersOwnCertificateIsTrustedOnlyWhenNamed) {
    SelfSignedCertificate certificate;
    ASSERT_TRUE(certificate.Made);
    LoopbackHttpServer https(certificate.ServerConfiguration());
    https.Respond = [](const HttpRequest& request) {
        return ScriptedReply{200, request.Method == "POST" ? "SUBMIT_STATUS=PASS" : "CURRENTVERSION=3.2"};
    };
    Endpoints = OnlineEndpoints::AtServer(https.Base());

    EXPECT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "good", "--timeout", "20"}), 12);
    EXPECT_EQ(Out.str(), "");
    EXPECT_EQ(LastLine(Err).rfind("tavrel-cli: the server could not be reached: certificate not trusted: ", 0), 0u)
        << Err.str();
    EXPECT_NE(LastLine(Err).find("self-signed"), std::string::npos) << Err.str();
    EXPECT_TRUE(https.Received.empty());
    EXPECT_EQ(Run({"check-version", "--timeout", "20"}), 12);
    EXPECT_EQ(LastLine(Err).rfind("tavrel-cli: the server could not be reached: certificate not trusted: ", 0), 0u)
        << Err.str();

    const std::string caFile = certificate.CertFile.toStdString();
    EXPECT_EQ(Run({"submit", "--simulate", "dvd+r", "--rating", "good", "--timeout", "20", "--ca-file", caFile}), 0)
        << Err.str();
    EXPECT_EQ(LastLine(Out), "SUCCESSFUL - Server Returned 'GOOD'-Status.");
    ASSERT_TRUE(qputenv("TAVREL_CA_FILE", caFile.c_str()));
    EXPECT_EQ(Run({"check-version", "--timeout", "20"}), 0) << Err.str();
    qunsetenv("TAVREL_CA_FILE");

    // A file without a certificate is a wrong command line, not a reason to trust anything.
    EXPECT_EQ(Run({"check-version", "--ca-file", certificate.KeyFile.toStdString()}), 64);
    EXPECT_EQ(LastLine(Err),
              "tavrel-cli: --ca-file " + certificate.KeyFile.toStdString() + " holds no PEM certificate.");
    EXPECT_EQ(Run({"check-version", "--ca-file", certificate.Folder.filePath("none.pem").toStdString()}), 64);
}

// RFC 3986 6.2.2.2: a percent-encoded unreserved character (letter, digit, "-", ".", "_", "~") is the same
// URI as the character itself. Qt's URL class (the window's client) decodes them before sending.
std::string DecodeUnreserved(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int byte = std::stoi(text.substr(i + 1, 2), nullptr, 16);
            if (std::isalnum(byte) || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
                result += char(byte);
                i += 2;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// What a server receives of the counter query: the command-line tool sends the form encoding's bytes as
// written (%2D included). The window's Qt client sends the equivalent "-" for %2D, %2E and %5F (RFC 3986
// 6.2.2.2) and every other escape as written, so a server that decodes the query once gets the same values
// from both; the Look Up address goes through the same URL class.
TEST_F(OnlineCli, TheCounterQueryArrivesAsWrittenOrAsAnEquivalent) {
    Settings.Values["InstallationID"] = "{0A1B2C3D-0000-1111-2222-333344445555}";
    Settings.Values["IdentifyCount"] = "5";
    EXPECT_EQ(Run({"check-version"}), 0) << Err.str();
    ASSERT_FALSE(Http.Received.empty());
    const std::string written = "/my_php/process_counters.php?V=32B2&B=1&I=%7B0A1B2C3D%2D0000%2D1111%2D2222"
                                "%2D333344445555%7D&C=5";
    EXPECT_EQ(Http.Received.front().Target.toStdString(), written);

    const QByteArray lookUp = "https://db.example.net/scriptname.php?UDI=DVD%2BR%3ARICOHJPN%2DR03%2D002%2E0%5F";
    EXPECT_EQ(QUrl::fromEncoded(lookUp, QUrl::StrictMode).toEncoded().toStdString(),
              DecodeUnreserved(lookUp.toStdString()));
    EXPECT_EQ(QUrl::fromEncoded(lookUp, QUrl::StrictMode).toEncoded().toStdString(),
              "https://db.example.net/scriptname.php?UDI=DVD%2BR%3ARICOHJPN-R03-002.0_");
    EXPECT_EQ(QUrl::fromEncoded(QByteArray::fromStdString(written), QUrl::StrictMode).toEncoded().toStdString(),
              DecodeUnreserved(written));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

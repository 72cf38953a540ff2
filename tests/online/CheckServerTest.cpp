// SPDX-License-Identifier: GPL-3.0-or-later
// The web transport: its state machine on a stand-in client, and the real client against a scripted
// loopback server (replies of every kind, failures, limits, temporary files).
#include "support/LoopbackHttpServer.h"
#include "support/OnlineTicks.h"
#include "support/StandInWebClient.h"

#include "online/CheckServer.h"
#include "online/NetworkWebClient.h"
#include "online/TransportFiles.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <regex>

using namespace tavrel;
using namespace tavrel::test;

namespace {

struct Calls {
    std::vector<int> Indexes;
    std::vector<std::vector<std::string>> Replies;
    std::function<bool(int)> Answer = [](int) { return false; };

    ServerReplyCallback Callback() {
        return [this](const std::vector<std::string>& lines, int index) {
            Indexes.push_back(index);
            Replies.push_back(lines);
            return Answer(index);
        };
    }
};

std::vector<std::string> DebugLines(const LogOutput& log) {
    return log.Window(LogWindowId::Debug).Texts();
}

bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// ---- The state machine, on a stand-in client ----

class TransportMachine : public testing::Test {
protected:
    LogOutput log;
    StandInWeb web;
    Calls calls;
    std::unique_ptr<CheckServer> server = std::make_unique<CheckServer>(
        log, true, "T+V_0", calls.Callback(), StandInWebClient::Factory(web), PollDriver::Caller);
};

TEST_F(TransportMachine, CallbackFalseTriesEachUrlOnceWithTheNextAfterTheTagTrick) {
    ASSERT_TRUE(server->StartRetrieval("http://a/1", "http://a/2", "http://a/3", "", "", ""));
    EXPECT_TRUE(server->PollTimerEnabled());
    server->PollTimerTick(); // first look one tick after the navigation: the document is there
    ASSERT_EQ(calls.Indexes, std::vector<int>{1});
    EXPECT_TRUE(server->PollTimerEnabled());
    EXPECT_EQ(server->PollTimerTag(), PollTagNextUrl);
    EXPECT_EQ(server->UrlIndex(), 2);
    server->PollTimerTick(); // passes the threshold: navigates URL 2
    EXPECT_EQ(web.Navigations.back().Url, "http://a/2");
    EXPECT_EQ(server->PollTimerTag(), 0);
    TickUntilIdle(*server, 10, 0);
    EXPECT_EQ(calls.Indexes, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(server->PollTimerEnabled());
    EXPECT_EQ(server->PollTimerTag(), 0);
    EXPECT_EQ(web.Navigations.size(), 3u);
    EXPECT_EQ(web.Made, 3); // a fresh client for every navigation
    const auto debug = DebugLines(log);
    EXPECT_TRUE(HasLine(debug, "=> Navigating to URL3 [http://a/3]..."));
    EXPECT_TRUE(HasLine(debug, "File retrieved URL2: [http://a/2]"));
    EXPECT_TRUE(HasLine(debug, "HARD_REFRESH executed"));
}

TEST_F(TransportMachine, CallbackTrueAtTheFirstUrlEndsTheRetrieval) {
    calls.Answer = [](int) { return true; };
    server->StartRetrieval("http://a/1", "http://a/2", "http://a/3", "", "", "");
    TickUntilIdle(*server, 10, 0);
    EXPECT_EQ(calls.Indexes, std::vector<int>{1});
    ASSERT_EQ(web.Navigations.size(), 1u);
    EXPECT_EQ(calls.Replies[0], std::vector<std::string>{"CURRENTVERSION=3.2"});
}

TEST_F(TransportMachine, StartWhileRunningIsRefusedAndChangesNothing) {
    web.Busy = true;
    server->StartRetrieval("http://a/1", "", "", "", "", "");
    server->PollTimerTick();
    EXPECT_FALSE(server->StartRetrieval("http://b/1", "http://b/2", "", "x", "", ""));
    EXPECT_EQ(web.Navigations.size(), 1u);
    EXPECT_EQ(server->UrlIndex(), 1);
    EXPECT_EQ(server->PollTimerTag(), 1);
    EXPECT_EQ(web.LastLocation, "http://a/1");
}

TEST_F(TransportMachine, BusyOrBlankIsNeverTakenAndThirtyTicksRequestTheSameUrlAgain) {
    for (bool blank : {false, true}) {
        web = StandInWeb{};
        web.Busy = !blank;
        web.LocationOverride = blank ? "about:blank" : "";
        server->StartRetrieval("http://a/1", "http://a/2", "", "", "", "");
        for (int tick = 1; tick < PollTicksPerUrl; ++tick)
            server->PollTimerTick();
        EXPECT_EQ(web.Navigations.size(), 1u);
        server->PollTimerTick(); // the 30th
        ASSERT_EQ(web.Navigations.size(), 2u);
        EXPECT_EQ(web.Navigations[1].Url, "http://a/1");
        EXPECT_EQ(web.Stops, 1);
        EXPECT_TRUE(calls.Indexes.empty());
        EXPECT_TRUE(server->PollTimerEnabled());
        server = std::make_unique<CheckServer>(log, true, "T+V_0", calls.Callback(), StandInWebClient::Factory(web),
                                               PollDriver::Caller);
    }
}

TEST_F(TransportMachine, PostSendsItsBytesWithTheFormContentTypeAndIsResentAfterThirtyTicks) {
    web.Busy = true;
    server->StartRetrieval("http://a/post", "", "", std::string("A=1&B=%00\x01", 10), "", "");
    ASSERT_EQ(web.Navigations.size(), 1u);
    EXPECT_EQ(web.Navigations[0].Body, std::string("A=1&B=%00\x01", 10));
    EXPECT_EQ(web.Navigations[0].ContentType, "application/x-www-form-urlencoded");
    for (int tick = 0; tick < PollTicksPerUrl; ++tick)
        server->PollTimerTick();
    ASSERT_EQ(web.Navigations.size(), 2u);
    EXPECT_EQ(web.Navigations[1].Body, web.Navigations[0].Body);
}

TEST_F(TransportMachine, AnUnsavableDocumentReachesTheCallbackAsOneErrorLine) {
    web.CanSave = false;
    calls.Answer = [](int) { return true; };
    server->StartRetrieval("http://a/1", "", "", "", "", "");
    server->PollTimerTick();
    ASSERT_EQ(calls.Replies.size(), 1u);
    EXPECT_EQ(calls.Replies[0], std::vector<std::string>{"ERROR=HTML_RETRIEVAL_ERROR"});
}

TEST_F(TransportMachine, NoClientRejectsTheUrl) {
    web.FailCreation = true;
    EXPECT_FALSE(server->StartRetrieval("http://a/1", "", "", "", "", ""));
    EXPECT_FALSE(server->PollTimerEnabled());
    const auto debug = DebugLines(log);
    EXPECT_TRUE(HasLine(debug, "FATAL ERROR : Creation of new TCppWebBrowser failed"));
    EXPECT_TRUE(HasLine(debug, "ERROR : URL1 [http://a/1] has been rejected..."));
    // Rejected is like idle: a later start is accepted.
    web.FailCreation = false;
    EXPECT_TRUE(server->StartRetrieval("http://a/1", "", "", "", "", ""));
}

TEST_F(TransportMachine, TheTimerIsOffWhileTheCallbackRuns) {
    bool enabledInside = true;
    calls.Answer = [&](int) {
        enabledInside = server->PollTimerEnabled();
        return false;
    };
    server->StartRetrieval("http://a/1", "http://a/2", "", "", "", "");
    server->PollTimerTick();
    EXPECT_FALSE(enabledInside);
}

TEST_F(TransportMachine, TheOwnerMayDestroyTheTransportInsideItsCallback) {
    calls.Answer = [&](int) {
        server.reset();
        return false;
    };
    server->StartRetrieval("http://a/1", "http://a/2", "", "", "", "");
    CheckServer* raw = server.get();
    raw->PollTimerTick();
    EXPECT_EQ(server, nullptr);
    EXPECT_EQ(calls.Indexes, std::vector<int>{1});
}

TEST_F(TransportMachine, LongUrlsAreCutInTheirMessageLine) {
    server->StartRetrieval("http://a/" + std::string(2000, 'x'), "", "", "", "", "");
    for (const std::string& line : DebugLines(log))
        EXPECT_LT(line.size(), TransportLineSize);
}

TEST(TransportFiles, TheFolderIsPrivateAndTheNameKeepsItsPattern) {
    const std::string path = TransportFilePath("T+V_2");
    const QFileInfo folder(QString::fromStdString(TransportFolder()));
    ASSERT_TRUE(folder.isDir());
    EXPECT_NE(folder.absoluteFilePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    EXPECT_TRUE(std::regex_match(name, std::regex("[0-9]+T\\+V_206E67DE6-2368-438a-B48F-1AE5B719C9E5\\.txt"))) << name;
}

// ---- The real client against the loopback server ----

class TransportOnLoopback : public testing::Test {
protected:
    LogOutput log;
    LoopbackHttpServer http;
    Calls calls;
    std::unique_ptr<CheckServer> server = Make("T+V_0");

    std::unique_ptr<CheckServer> Make(const char* name) {
        return std::make_unique<CheckServer>(log, true, name, calls.Callback(), NetworkWebClient::Factory(),
                                             PollDriver::Caller);
    }
    std::vector<std::string> FetchOne(const ScriptedReply& reply) {
        http.Respond = [reply](const HttpRequest&) { return reply; };
        calls.Answer = [](int) { return true; };
        server->StartRetrieval(http.Base() + "downloads/orvaneserverinfo.txt", "", "", "", "", "");
        TickUntilIdle(*server);
        return calls.Replies.empty() ? std::vector<std::string>{"<no callback>"} : calls.Replies.back();
    }
};

TEST_F(TransportOnLoopback, AGetBypassesCachesAndAPostSendsExactlyItsBytes) {
    calls.Answer = [](int) { return false; };
    const std::string body = "DATA%5FBLOCK=A%3D1&CHECKSUM=+ABCDEF1";
    server->StartRetrieval(http.Base() + "one?V=32B2", http.Base() + "two", "", "", body, "");
    TickUntilIdle(*server);
    ASSERT_EQ(http.Received.size(), 2u);
    EXPECT_EQ(http.Received[0].Method, "GET");
    EXPECT_EQ(http.Received[0].Target, "/one?V=32B2");
    EXPECT_EQ(http.Received[0].Headers.value("cache-control"), "no-cache");
    EXPECT_EQ(http.Received[1].Method, "POST");
    EXPECT_EQ(http.Received[1].Body.toStdString(), body);
    EXPECT_EQ(http.Received[1].Headers.value("content-type"), "application/x-www-form-urlencoded");
}

TEST_F(TransportOnLoopback, RepliesAreReadBackAsTheirOwnLines) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"status lines with blanks",
         {200, "SUBMIT_STATUS=PASS  \r\n\r\nnext \n"},
         {"SUBMIT_STATUS=PASS  ", "", "next "}},
        {"no line break", {200, QByteArray(5000, 'x')}, {std::string(5000, 'x')}},
        {"binary bytes",
         {200, QByteArray("\x00\x01\xff\x80=\r\x7f", 7)},
         {std::string("\x00\x01\xff\x80=", 5), "\x7f"}},
        {"error status with a body", {500, "SUBMIT_STATUS=FAIL\n"}, {"SUBMIT_STATUS=FAIL"}},
        {"empty body", {200, ""}, {}},
    };
    for (const Case& c : cases) {
        calls = Calls{};
        server = Make("T+V_0");
        EXPECT_EQ(FetchOne(c.reply), c.lines) << c.name;
        // The list is lent to the callback only; its memory is not kept (half a million short lines are
        // 16 MB of strings).
        EXPECT_EQ(server->ReplyList().capacity(), 0u) << c.name;
    }
}

TEST_F(TransportOnLoopback, AFailedNavigationIsADocumentWithoutKeys) {
    const std::regex key("^[A-Za-z_]+=.*");
    for (const ScriptedReply& reply : {ScriptedReply{404, ""}, ScriptedReply{503, ""}}) {
        calls = Calls{};
        server = Make("T+V_0");
        const auto lines = FetchOne(reply);
        ASSERT_FALSE(lines.empty());
        for (const std::string& line : lines)
            EXPECT_FALSE(std::regex_match(line, key)) << line;
    }
    calls = Calls{};
    calls.Answer = [](int) { return false; };
    const std::string refused = LoopbackHttpServer::RefusingBase();
    server->StartRetrieval(refused + "a", refused + "b", refused + "c", "", "", "");
    TickUntilIdle(*server);
    ASSERT_EQ(calls.Indexes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(calls.Replies[0].at(0), "Navigation Failed");
    for (const std::string& line : calls.Replies[0])
        EXPECT_FALSE(std::regex_match(line, key)) << line;
}

TEST_F(TransportOnLoopback, AServerThatNeverAnswersIsAskedAgainEveryThirtyTicks) {
    http.Respond = [](const HttpRequest&) { return ScriptedReply{200, "", true}; };
    server->StartRetrieval(http.Base() + "slow", "", "", "", "", "");
    // Each request must have reached the server before the 30th tick replaces it with the next one, so
    // the test waits for the requests sent so far (bounded) rather than for a fixed time.
    for (int tick = 0; tick < 2 * PollTicksPerUrl; ++tick) {
        const std::size_t sent = 1 + std::size_t(tick / PollTicksPerUrl);
        ASSERT_TRUE(PumpUntil([&] { return http.Received.size() >= sent; })) << "tick " << tick;
        server->PollTimerTick();
    }
    ASSERT_TRUE(PumpUntil([&] { return http.Received.size() >= 3; }));
    EXPECT_EQ(http.Received.size(), 3u);
    EXPECT_TRUE(calls.Indexes.empty());
    EXPECT_TRUE(server->PollTimerEnabled());
}

TEST_F(TransportOnLoopback, ALongReplyIsCutAtOneMebibyte) {
    QByteArray big;
    for (int i = 0; big.size() < 2 * 1024 * 1024; ++i)
        big += "LINE=" + QByteArray::number(i).rightJustified(10, '0') + "\r\n";
    const auto lines = FetchOne({200, big});
    std::size_t bytes = 0;
    for (const std::string& line : lines)
        bytes += line.size() + 2;
    EXPECT_LE(bytes, MaxReplyBytes + 2);
    EXPECT_GT(bytes, MaxReplyBytes - 100);
    const auto debug = DebugLines(log);
    EXPECT_TRUE(std::any_of(debug.begin(), debug.end(), [](const std::string& line) {
        return line.rfind("** WARNING : Reply longer than 1048576 bytes", 0) == 0;
    }));
}

TEST_F(TransportOnLoopback, TwoInstancesUseTheirOwnFilesAndLeaveNoneBehind) {
    Calls other;
    auto second = std::make_unique<CheckServer>(log, true, "T+V_2", other.Callback(), NetworkWebClient::Factory(),
                                                PollDriver::Caller);
    EXPECT_NE(server->TempFilePath(), second->TempFilePath());
    http.Respond = [](const HttpRequest& request) {
        return ScriptedReply{200, request.Target.endsWith("first") ? "ONE=1" : "TWO=2", false, 50};
    };
    calls.Answer = other.Answer = [](int) { return true; };
    server->StartRetrieval(http.Base() + "first", "", "", "", "", "");
    second->StartRetrieval(http.Base() + "second", "", "", "", "", "");
    for (int tick = 0; tick < 20 && (server->PollTimerEnabled() || second->PollTimerEnabled()); ++tick) {
        SettleClient(*server);
        SettleClient(*second);
        server->PollTimerTick();
        second->PollTimerTick();
    }
    ASSERT_EQ(calls.Replies.size(), 1u);
    ASSERT_EQ(other.Replies.size(), 1u);
    EXPECT_EQ(calls.Replies[0], std::vector<std::string>{"ONE=1"});
    EXPECT_EQ(other.Replies[0], std::vector<std::string>{"TWO=2"});
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(server->TempFilePath())));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(second->TempFilePath())));
    EXPECT_TRUE(QDir(QString::fromStdString(TransportFolder())).isEmpty());
}

} // namespace

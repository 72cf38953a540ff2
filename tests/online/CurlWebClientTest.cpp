// SPDX-License-Identifier: GPL-3.0-or-later
// The libcurl web client against loopback servers: exact requests, capped replies, error pages, which
// redirects it follows, and Stop.
#include "support/LoopbackHttpServer.h"
#include "support/TempFolder.h"

#include "online/CurlWebClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace tavrel;
using namespace tavrel::test;

namespace {

// Turns the servers' event loop until the navigation has ended (a guard of 20 s against a hang).
void WaitForDocument(const WebClient& client) {
    QDeadlineTimer guard(20000);
    while (client.Busy() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::string Document(WebClient& client) {
    TempFolder folder;
    const std::string path = (folder.Path() / "document").string();
    client.SaveDocument(path);
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(CurlWebClient, AGetBypassesCachesAndGivesTheBody) {
    LoopbackHttpServer http;
    http.Respond = [](const HttpRequest&) { return ScriptedReply{200, "CURRENTVERSION=3.2\r\n"}; };
    CurlWebClient client;
    EXPECT_EQ(client.LocationUrl(), "about:blank");
    client.NavigateGet(http.Base() + "a/b.txt?x=%2D1");
    WaitForDocument(client);
    ASSERT_TRUE(client.DocumentReady());
    EXPECT_EQ(Document(client), "CURRENTVERSION=3.2\r\n");
    EXPECT_EQ(client.FailureText(), "");
    EXPECT_EQ(client.LocationUrl(), http.Base() + "a/b.txt?x=%2D1");
    ASSERT_EQ(http.Received.size(), 1u);
    EXPECT_EQ(http.Received[0].Method, "GET");
    EXPECT_EQ(http.Received[0].Target, "/a/b.txt?x=%2D1") << "the escapes leave as written";
    EXPECT_EQ(http.Received[0].Headers.value("cache-control"), "no-cache");
    EXPECT_EQ(http.Received[0].Headers.value("pragma"), "no-cache");
}

TEST(CurlWebClient, APostSendsExactlyItsBytesAndRefreshRepeatsIt) {
    LoopbackHttpServer http;
    http.Respond = [](const HttpRequest&) { return ScriptedReply{200, "SUBMIT_STATUS=PASS"}; };
    CurlWebClient client;
    const std::string body("a=1&b=%FF\0\xE9+", 12);
    client.NavigatePost(http.Base() + "post", body, "application/x-www-form-urlencoded");
    WaitForDocument(client);
    client.Refresh();
    WaitForDocument(client);
    ASSERT_EQ(http.Received.size(), 2u);
    for (const HttpRequest& request : http.Received) {
        EXPECT_EQ(request.Method, "POST");
        EXPECT_EQ(request.Body.toStdString(), body);
        EXPECT_EQ(request.Headers.value("content-type"), "application/x-www-form-urlencoded");
        EXPECT_FALSE(request.Headers.contains("expect"));
    }
    EXPECT_EQ(Document(client), "SUBMIT_STATUS=PASS");
}

TEST(CurlWebClient, AReplyOverTheCapIsCutThere) {
    LoopbackHttpServer http;
    http.Respond = [](const HttpRequest&) { return ScriptedReply{200, QByteArray(MaxReplyBytes + 4096, 'x')}; };
    CurlWebClient client;
    client.NavigateGet(http.Base());
    WaitForDocument(client);
    EXPECT_TRUE(client.DocumentCut());
    EXPECT_EQ(Document(client).size(), MaxReplyBytes);
    EXPECT_EQ(client.FailureText(), "");
}

// What a navigation ends with: the server's body whenever it sent one, else a page saying why.
TEST(CurlWebClient, ErrorsGiveTheBodyOrAFailurePage) {
    struct Case {
        const char* Name;
        ScriptedReply Reply;
        std::string Document;    // expected document; empty: a failure page
        std::string FailureText; // expected start of the failure text
    };
    const Case cases[] = {
        {"error status with a body", ScriptedReply{404, "SUBMIT_STATUS=FAIL"}, "SUBMIT_STATUS=FAIL", ""},
        {"error status without a body", ScriptedReply{500, ""}, "",
         "the server answered with status 500 and no document"},
        {"redirect without a target", ScriptedReply{302, "moved"}, "moved", ""},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer http;
        http.Respond = [&](const HttpRequest&) { return c.Reply; };
        CurlWebClient client;
        client.NavigateGet(http.Base());
        WaitForDocument(client);
        const std::string document = Document(client);
        EXPECT_EQ(client.FailureText().rfind(c.FailureText, 0), 0u) << c.Name << ": " << client.FailureText();
        if (!c.Document.empty()) {
            EXPECT_EQ(document, c.Document) << c.Name;
        } else {
            EXPECT_EQ(document.rfind("Navigation Failed\r\n", 0), 0u) << c.Name;
            EXPECT_NE(document.find("Reason : " + c.FailureText), std::string::npos) << c.Name;
        }
    }
}

TEST(CurlWebClient, ARefusedConnectionIsNamed) {
    CurlWebClient client;
    const std::string base = LoopbackHttpServer::RefusingBase();
    client.NavigateGet(base + "x");
    WaitForDocument(client);
    EXPECT_EQ(client.FailureText(), "connection refused by 127.0.0.1:" + base.substr(17, base.size() - 18));
    EXPECT_EQ(Document(client).find('='), std::string::npos) << "a failure page holds no KEY=VALUE argument";
}

// Which redirects are followed: a GET anywhere but to a less safe scheme; a POST within its origin only,
// repeated with its body on 307/308 and continued as a GET on 301/302/303. Control bytes of a target
// never reach the failure text.
TEST(CurlWebClient, RedirectsAreFollowedByTheRules) {
    struct Case {
        const char* Name;
        bool Post;
        int Status;
        bool Elsewhere;           // the target is another origin
        const char* Target;       // path of the target
        std::string Method;       // method of the followed request; empty: not followed
        std::string FailureStart; // expected start of the failure text when not followed
    };
    const Case cases[] = {
        {"GET 302 elsewhere", false, 302, true, "/there", "GET", ""},
        {"GET 301 here", false, 301, false, "/there", "GET", ""},
        {"POST 307 here", true, 307, false, "/there", "POST", ""},
        {"POST 308 here", true, 308, false, "/there", "POST", ""},
        {"POST 303 here", true, 303, false, "/there", "GET", ""},
        {"POST 302 here", true, 302, false, "/there", "GET", ""},
        {"POST 307 elsewhere", true, 307, true, "/there", "", "the server redirected the post to another origin (http"},
        {"POST 302 elsewhere", true, 302, true, "/there", "", "the server redirected the post to another origin (http"},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer here, elsewhere;
        const std::string targetBase = (c.Elsewhere ? elsewhere : here).Base();
        const QByteArray location =
            QByteArray::fromStdString("Location: " + targetBase.substr(0, targetBase.size() - 1) + c.Target + "\r\n");
        here.Respond = [&](const HttpRequest& request) {
            if (request.Target == "/start")
                return ScriptedReply{c.Status, "moved", false, 0, location};
            return ScriptedReply{200, "ARRIVED=1"};
        };
        elsewhere.Respond = [](const HttpRequest&) { return ScriptedReply{200, "ARRIVED=1"}; };
        CurlWebClient client;
        if (c.Post)
            client.NavigatePost(here.Base() + "start", "record=1", "application/x-www-form-urlencoded");
        else
            client.NavigateGet(here.Base() + "start");
        WaitForDocument(client);
        const std::vector<HttpRequest>& arrived = (c.Elsewhere ? elsewhere : here).Received;
        if (c.Method.empty()) {
            EXPECT_TRUE(elsewhere.Received.empty()) << c.Name;
            EXPECT_EQ(client.FailureText().rfind(c.FailureStart, 0), 0u) << c.Name << ": " << client.FailureText();
            continue;
        }
        ASSERT_FALSE(arrived.empty()) << c.Name;
        EXPECT_EQ(arrived.back().Target, c.Target) << c.Name;
        EXPECT_EQ(arrived.back().Method.toStdString(), c.Method) << c.Name;
        EXPECT_EQ(arrived.back().Body, c.Method == "POST" ? "record=1" : "") << c.Name;
        EXPECT_EQ(Document(client), "ARRIVED=1") << c.Name;
        EXPECT_EQ(client.LocationUrl(), here.Base() + "start") << c.Name;
    }
}

TEST(CurlWebClient, ATargetsControlBytesNeverReachTheFailureText) {
    LoopbackHttpServer here, elsewhere;
    const std::string target = elsewhere.Base() + "%1B[31m\x1b[31mred";
    here.Respond = [&](const HttpRequest&) {
        return ScriptedReply{307, "moved", false, 0, QByteArray::fromStdString("Location: " + target + "\r\n")};
    };
    CurlWebClient client;
    client.NavigatePost(here.Base(), "record=1", "application/x-www-form-urlencoded");
    WaitForDocument(client);
    EXPECT_TRUE(elsewhere.Received.empty());
    EXPECT_FALSE(client.FailureText().empty());
    for (const char c : client.FailureText())
        EXPECT_GE(static_cast<unsigned char>(c), 0x20) << client.FailureText();
}

// Stop ends a navigation the server never answers; nothing is left ready or busy.
TEST(CurlWebClient, StopEndsANavigationWithoutAnswer) {
    LoopbackHttpServer http;
    http.Respond = [](const HttpRequest&) { return ScriptedReply{200, {}, true}; };
    CurlWebClient client;
    client.NavigateGet(http.Base());
    QDeadlineTimer guard(20000);
    while (http.Received.empty() && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(http.Received.size(), 1u);
    EXPECT_TRUE(client.Busy());
    client.Stop();
    EXPECT_FALSE(client.Busy());
    EXPECT_FALSE(client.DocumentReady());
}

TEST(CurlWebClient, ACaFileMustHoldACertificate) {
    TempFolder folder;
    const std::string key = (folder.Path() / "key.pem").string();
    std::ofstream(key) << "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n";
    std::string why;
    EXPECT_FALSE(CurlWebClient::CaFileUsable(key, why));
    EXPECT_EQ(why, "holds no PEM certificate");
    EXPECT_FALSE(CurlWebClient::CaFileUsable((folder.Path() / "none.pem").string(), why));
    EXPECT_EQ(why, "cannot be read: No such file or directory");
}

} // namespace

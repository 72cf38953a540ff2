// SPDX-License-Identifier: GPL-3.0-or-later
// What the HTTP layer refuses or bounds: bodies over 64 KiB, without a declared length or chunked; request
// lines and headers over their limits; conflicting lengths; idle and surplus connections; a full queue.
#include "ServerHarness.h"

#include "protocol/PostBody.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>

using namespace tavrel::server;
using namespace tavrel::server::test;

namespace {

std::string StatusLine(const std::string& reply) {
    return reply.substr(0, reply.find("\r\n"));
}

} // namespace

TEST(ServerLimits, HugeDeclaredBodyIsRefusedWithoutBeingRead) {
    RunningServer server;
    // 100 MiB declared, 1 KiB sent: the answer comes at once, not after the server waited for the rest.
    const auto start = std::chrono::steady_clock::now();
    const std::string reply = RawExchange(
        server.Port(), "POST /my_php/redirect_post_fast.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 104857600\r\n\r\n" +
                           std::string(1024, '&'));
    EXPECT_EQ(StatusLine(reply), "HTTP/1.1 413 Payload Too Large");
    EXPECT_NE(reply.find("Connection: close"), std::string::npos);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(server.StoredSubmissions(), 0);
}

TEST(ServerLimits, BodiesWithoutADeclaredLengthAreRefused) {
    RunningServer server;
    struct Row {
        const char* name;
        std::string request;
        const char* status;
    };
    const std::string post = "POST /my_php/redirect_post_fast.php HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const Row rows[] = {
        {"chunked", post + "Transfer-Encoding: chunked\r\n\r\n10000\r\n" + std::string(4096, '&'),
         "HTTP/1.1 411 Length Required"},
        {"no length", post + "Connection: close\r\n\r\nDATA%5FBLOCK=", "HTTP/1.1 411 Length Required"},
        {"length not a number", post + "Content-Length: 12abc\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"length just over", post + "Content-Length: 65537\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(StatusLine(RawExchange(server.Port(), row.request)), row.status) << row.name;
    // The server still serves.
    const auto reply = server.Client().Get("/downloads/orvaneserverinfo.txt");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

TEST(ServerLimits, BodyOfExactlyTheLimitIsRead) {
    RunningServer server;
    const std::string body(64 * 1024, '&');
    const auto reply =
        server.Client().Post("/my_php/redirect_post_fast.php", body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "SUBMIT_STATUS=FAIL\n");
}

TEST(ServerLimits, RequestsOverTheHeaderLimitsAreRefused) {
    RunningServer server;
    std::string manyHeaders = "GET /downloads/orvaneserverinfo.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (int i = 0; i < 100; ++i)
        manyHeaders += "X-" + std::to_string(i) + ": a\r\n";
    struct Row {
        const char* name;
        std::string request;
        const char* status;
    };
    const Row rows[] = {
        {"request line over 16 KiB", "GET /" + std::string(20000, 'a'), "HTTP/1.1 414 URI Too Long"},
        {"headers over 16 KiB", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " + std::string(20000, 'a') + "\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
        {"101 headers", manyHeaders + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
        {"100 headers", manyHeaders.substr(0, manyHeaders.rfind("X-98")) + "Connection: close\r\n\r\n",
         "HTTP/1.1 200 OK"},
        {"two different lengths",
         "POST /my_php/redirect_post_fast.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n"
         "Content-Length: 4\r\n\r\nabcd",
         "HTTP/1.1 400 Bad Request"},
        {"not HTTP", "HELLO\r\n\r\n", "HTTP/1.1 400 Bad Request"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(StatusLine(RawExchange(server.Port(), row.request)), row.status) << row.name;
}

TEST(ServerLimits, ExpectContinueGetsTheBodyRead) {
    RunningServer server;
    const std::string reply = RawExchange(server.Port(), "POST /my_php/redirect_post_fast.php HTTP/1.1\r\nHost: x\r\n"
                                                         "Expect: 100-continue\r\nContent-Length: 1\r\n"
                                                         "Connection: close\r\n\r\n&");
    EXPECT_EQ(StatusLine(reply), "HTTP/1.1 100 Continue");
    EXPECT_NE(reply.find("HTTP/1.1 200 OK"), std::string::npos);
    EXPECT_NE(reply.find("SUBMIT_STATUS=FAIL"), std::string::npos);
}

TEST(ServerLimits, ConnectionsPerAddressAndIdleTimeAreBounded) {
    HttpLimits limits;
    limits.connectionsPerAddress = 3;
    limits.idleTime = std::chrono::milliseconds(300);
    RunningServer server(RunningServer::DefaultSettings(), nullptr, limits);
    std::vector<int> open;
    for (int i = 0; i < 3; ++i)
        open.push_back(OpenConnection(server.Port()));
    // A fourth from the same address is closed without a reply.
    EXPECT_EQ(RawExchange(server.Port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n"), "");
    // The three idle ones are closed after the idle time, which frees the address again.
    const auto start = std::chrono::steady_clock::now();
    for (const int fd : open)
        EXPECT_EQ(ReadUntilClosed(fd), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(StatusLine(RawExchange(server.Port(), "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")),
              "HTTP/1.1 200 OK");
}

TEST(ServerLimits, AFullQueueAnswers503) {
    HttpLimits limits;
    limits.workers = 1;
    limits.queue = 1;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> running{0};
    HttpServer http(
        limits,
        [&](const HttpRequest&) {
            ++running;
            std::unique_lock<std::mutex> lock(mutex);
            released.wait(lock, [&] { return release; });
            return HttpResponse{200, "text/plain", "done\n", {}};
        },
        false);
    std::string error;
    const int port = http.Listen("127.0.0.1", 0, error);
    ASSERT_GT(port, 0) << error;
    http.Start();
    const std::string request = "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    std::vector<std::thread> clients;
    std::vector<std::string> replies(2);
    clients.emplace_back([&] { replies[0] = RawExchange(port, request); }); // runs
    while (running == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    clients.emplace_back([&] { replies[1] = RawExchange(port, request); }); // waits in the queue
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string refused = RawExchange(port, request); // finds the queue full
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    released.notify_all();
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(StatusLine(refused), "HTTP/1.1 503 Service Unavailable");
    EXPECT_NE(refused.find("ERROR=SERVER_BUSY"), std::string::npos);
    EXPECT_EQ(StatusLine(replies[0]), "HTTP/1.1 200 OK");
    EXPECT_EQ(StatusLine(replies[1]), "HTTP/1.1 200 OK");
}

TEST(ServerLimits, ATrustedProxyNamesTheClient) {
    HttpLimits limits;
    limits.connectionsPerAddress = 2;
    limits.trustedProxies = {"127.0.0.1"};
    ServerSettings settings = RunningServer::DefaultSettings();
    settings.submissionsPerAddress = 1;
    RunningServer server(settings, nullptr, limits);
    std::vector<int> open;
    for (int i = 0; i < 3; ++i) // the proxy is not limited per address
        open.push_back(OpenConnection(server.Port()));
    const auto post = [&server](const std::string& forwardedFor) {
        const std::string body = tavrel::protocol::BuildPostBody(RecordLines({}));
        const std::string reply = RawExchange(
            server.Port(), "POST /my_php/redirect_post_fast.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                           "X-Forwarded-For: " +
                               forwardedFor + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        return reply.substr(reply.find("\r\n\r\n") + 4);
    };
    EXPECT_EQ(post("192.0.2.1"), "SUBMIT_STATUS=PASS\n");
    EXPECT_EQ(post("198.51.100.7, 192.0.2.1"),
              "SUBMIT_STATUS=FAIL\n");                    // the last entry, the one the proxy added, counts
    EXPECT_EQ(post("192.0.2.2"), "SUBMIT_STATUS=PASS\n"); // another client has its own minute
    for (const int fd : open)
        close(fd);
}

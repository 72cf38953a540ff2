// Bodies the server refuses before reading them: over 64 KiB, without a declared length, chunked.
#include "ServerHarness.h"

#include <chrono>
#include <gtest/gtest.h>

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

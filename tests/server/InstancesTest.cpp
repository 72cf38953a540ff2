// SPDX-License-Identifier: GPL-3.0-or-later
// Two server instances on one database behave as one: a transaction re-sent to either is stored once, and
// parallel clients spread over both store every submission exactly once. On PostgreSQL with
// TAVREL_TEST_POSTGRES (scripts/test-postgres.sh), on a shared SQLite file otherwise.
#include "ServerHarness.h"

#include "protocol/PostBody.h"

#include <atomic>
#include <gtest/gtest.h>

using namespace tavrel::server;
using namespace tavrel::server::test;
using tavrel::protocol::BuildPostBody;

namespace {

constexpr const char* SubmitPath = "/my_php/redirect_post_fast.php";
constexpr const char* FormType = "application/x-www-form-urlencoded";

HttpLimits ManyClientsFromLoopback() {
    HttpLimits limits;
    limits.connectionsPerAddress = 1024; // every test client comes from 127.0.0.1
    return limits;
}

} // namespace

TEST(Instances, IdenticalPostsToTwoInstancesStoreOneRow) {
    TestDatabase database;
    RunningServer first(RunningServer::DefaultSettings(), &database, ManyClientsFromLoopback());
    RunningServer second(RunningServer::DefaultSettings(), &database, ManyClientsFromLoopback());
    const std::string body = BuildPostBody(RecordLines({}));
    std::atomic<int> passes{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 50; ++i) {
        clients.emplace_back([&, i] {
            const auto reply = (i % 2 == 0 ? first : second).Client().Post(SubmitPath, body, FormType);
            if (reply && reply->body == "SUBMIT_STATUS=PASS\n")
                ++passes;
        });
    }
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(passes, 50);
    EXPECT_EQ(first.StoredSubmissions(), 1);
    EXPECT_EQ(second.StoredSubmissions(), 1);
}

TEST(Instances, ParallelClientsOverTwoInstancesStoreEverySubmissionOnce) {
    TestDatabase database;
    RunningServer first(RunningServer::DefaultSettings(), &database, ManyClientsFromLoopback());
    RunningServer second(RunningServer::DefaultSettings(), &database, ManyClientsFromLoopback());
    constexpr int Clients = 100;
    constexpr int PerClient = 50;
    std::atomic<int> passes{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < Clients; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client = (c % 2 == 0 ? first : second).Client();
            for (int i = 0; i < PerClient; ++i) {
                RecordSpec spec;
                spec.udi = "DISC-" + std::to_string(c) + "-" + std::to_string(i);
                spec.transactionId = TransactionId(static_cast<unsigned>(c * 1000 + i));
                const auto reply = client.Post(SubmitPath, BuildPostBody(RecordLines(spec)), FormType);
                if (reply && reply->body == "SUBMIT_STATUS=PASS\n")
                    ++passes;
            }
        });
    }
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(passes, Clients * PerClient);
    EXPECT_EQ(first.StoredSubmissions(), Clients * PerClient);
}

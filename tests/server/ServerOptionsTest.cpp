// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's addresses and database targets.
#include "server/ServerOptions.h"
#include "server/DatabaseTarget.h"

#include <gtest/gtest.h>

using namespace tavrel::server;

TEST(ServerOptions, ListenAddresses) {
    struct Row {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    const Row rows[] = {
        {"127.0.0.1:8080", true, "127.0.0.1", 8080},
        {"[::1]:80", true, "::1", 80},
        {"localhost:0", true, "localhost", 0},
        {"nonsense", false, "", 0},
        {":80", false, "", 0},
        {"host:", false, "", 0},
        {"host:99999", false, "", 0},
        {"host:123456", false, "", 0},
        {"[::1:80", false, "", 0},
        {"host:8o", false, "", 0},
    };
    for (const Row& row : rows) {
        std::string host;
        int port = -1;
        ASSERT_EQ(ParseListenAddress(row.text, host, port), row.ok) << row.text;
        if (row.ok) {
            EXPECT_EQ(host, row.host) << row.text;
            EXPECT_EQ(port, row.port) << row.text;
        }
    }
}

TEST(ServerOptions, DatabaseTargets) {
    const auto postgres = ParseDatabaseTarget("postgresql://media:p%40ss@db.example:5433/tavrel?sslmode=require");
    ASSERT_TRUE(postgres);
    EXPECT_EQ(postgres->kind, DatabaseTarget::Kind::Postgres);
    EXPECT_EQ(postgres->host, "db.example");
    EXPECT_EQ(postgres->port, 5433);
    EXPECT_EQ(postgres->user, "media");
    EXPECT_EQ(postgres->password, "p@ss");
    EXPECT_EQ(postgres->database, "tavrel");
    EXPECT_EQ(postgres->options, "sslmode=require");
    EXPECT_EQ(ParseDatabaseTarget("postgres://h/d")->port, 5432);
    EXPECT_FALSE(ParseDatabaseTarget("postgresql://"));

    const auto sqlite = ParseDatabaseTarget("/var/lib/tavrel/media.sqlite");
    ASSERT_TRUE(sqlite);
    EXPECT_EQ(sqlite->kind, DatabaseTarget::Kind::Sqlite);
    EXPECT_EQ(sqlite->sqlitePath, "/var/lib/tavrel/media.sqlite");
}

TEST(ServerOptions, LimitsHaveTheirDefaultsAndCanBeSet) {
    const char* defaults[] = {"tavrel-server"};
    const ParsedOptions parsed = ParseServerOptions(1, const_cast<char**>(defaults));
    ASSERT_TRUE(parsed.options);
    const HttpLimits& limits = parsed.options->limits;
    EXPECT_EQ(limits.headerBytes, 16u * 1024);
    EXPECT_EQ(limits.headerCount, 100u);
    EXPECT_EQ(limits.bodyBytes, 64u * 1024);
    EXPECT_EQ(limits.requestTime, std::chrono::seconds(10));
    EXPECT_EQ(limits.idleTime, std::chrono::seconds(5));
    EXPECT_EQ(limits.connections, 1024u);
    EXPECT_EQ(limits.connectionsPerAddress, 32u);
    EXPECT_EQ(parsed.options->submissionsPerAddress, 30u);

    const char* set[] = {"tavrel-server",
                         "--max-connections-per-address",
                         "4",
                         "--idle-timeout",
                         "2",
                         "--submissions-per-minute",
                         "0",
                         "--queue-limit",
                         "8"};
    const ParsedOptions changed = ParseServerOptions(9, const_cast<char**>(set));
    ASSERT_TRUE(changed.options);
    EXPECT_EQ(changed.options->limits.connectionsPerAddress, 4u);
    EXPECT_EQ(changed.options->limits.idleTime, std::chrono::seconds(2));
    EXPECT_EQ(changed.options->limits.queue, 8u);
    EXPECT_EQ(changed.options->submissionsPerAddress, 0u);
}

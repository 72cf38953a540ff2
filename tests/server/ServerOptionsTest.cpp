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

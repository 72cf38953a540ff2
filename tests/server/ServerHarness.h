// SPDX-License-Identifier: GPL-3.0-or-later
// A tavrel-server on a free loopback port for the tests, on a fresh SQLite file or on the PostgreSQL named by
// TAVREL_TEST_POSTGRES (its tables emptied first), and identification records to submit.
#pragma once
#include "server/HttpServer.h"
#include "server/MediaServer.h"
#include "server/MediaStore.h"

#include <QTemporaryDir>
#include <QVariant>
#include <atomic>
#include <httplib.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tavrel::server::test {

// The database of one test: a new SQLite file, or PostgreSQL with empty tables.
class TestDatabase {
public:
    TestDatabase();
    const DatabaseTarget& Target() const { return target_; }
    bool IsPostgres() const { return target_.kind == DatabaseTarget::Kind::Postgres; }

private:
    QTemporaryDir folder_;
    DatabaseTarget target_;
};

// Runs one statement on the database directly; the rows of a SELECT.
std::vector<std::vector<QVariant>> QueryRows(const DatabaseTarget& target, const QString& sql);

class RunningServer {
public:
    // On its own new database, or on a shared one (to restart a server on the same data).
    explicit RunningServer(ServerSettings settings = DefaultSettings(), TestDatabase* shared = nullptr,
                           HttpLimits limits = {});
    ~RunningServer();

    static ServerSettings DefaultSettings();

    int Port() const { return port_; }
    httplib::Client Client() const;
    MediaStore& Store() { return *store_; }
    std::int64_t StoredSubmissions();

    // A settable clock (seconds since 1970), used when the settings had none.
    std::atomic<std::int64_t> now{1797132300}; // 2026-12-13 03:25 UTC

private:
    std::unique_ptr<TestDatabase> ownDatabase_;
    std::unique_ptr<MediaStore> store_;
    std::unique_ptr<MediaServer> media_;
    std::unique_ptr<HttpServer> http_;
    int port_ = -1;
};

// While it lives, the database refuses every new submission row, as a full disk would: a trigger made
// through a connection of its own, on a store that is already running. Dropped again on destruction.
class RefusedSubmissionWrites {
public:
    explicit RefusedSubmissionWrites(const DatabaseTarget& target);
    ~RefusedSubmissionWrites();
    RefusedSubmissionWrites(const RefusedSubmissionWrites&) = delete;
    RefusedSubmissionWrites& operator=(const RefusedSubmissionWrites&) = delete;

private:
    DatabaseTarget target_;
};

// A complete DVD+R identification record with the submission lines.
struct RecordSpec {
    std::string udi = "RICOHJPN-R02-002";
    std::string transactionId = "{5A0B1C2D-3E4F-4061-8273-94A5B6C7D8E9}";
    std::string remark1 = "burns fine at 8x";
    std::string remark2;
    std::string rating = "GOOD_RATING";
    std::string templateVersion = "001";
    std::string programVersion = "3.2B2";
};
std::vector<std::string> RecordLines(const RecordSpec& spec);

// Sends raw bytes to a loopback port and returns what comes back until the server closes or 5 s pass.
std::string RawExchange(int port, const std::string& request);

// A connection to a loopback port (a socket descriptor, -1 on failure) that sends nothing yet.
int OpenConnection(int port);

// Reads until the server closes the connection or 5 s pass, closes the descriptor, returns what came.
std::string ReadUntilClosed(int fd);

// A GUID text made from a number, for distinct transactions.
std::string TransactionId(unsigned number);

} // namespace tavrel::server::test

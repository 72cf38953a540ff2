// SPDX-License-Identifier: GPL-3.0-or-later
// The media database on Qt SQL: one code path for SQLite and PostgreSQL, one connection per thread.
#pragma once
#include "server/DatabaseTarget.h"
#include "server/core/CounterReport.h"
#include "server/core/DiscViews.h"
#include "server/core/SubmissionRules.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

class QSqlQuery;
class QVariant;

namespace tavrel::server {

class MediaStore {
public:
    // Opens the database and brings its schema to SchemaVersion() (creating the tables when missing, running
    // the migrations it has not had, in order); empty, with the reason in error, on failure or when the
    // database's schema is newer than this server's.
    static std::unique_ptr<MediaStore> Open(const DatabaseTarget& target, std::string& error);
    ~MediaStore();
    MediaStore(const MediaStore&) = delete;
    MediaStore& operator=(const MediaStore&) = delete;

    // The schema version this server creates and migrates to (kept in the table schema_version).
    static int SchemaVersion();

    enum class StoreOutcome { Stored, AlreadyStored, Failed };

    // Stores a submission and counts the day's execution in one transaction, committed on return. A
    // TRANSACTION_ID already stored stores nothing and gives AlreadyStored.
    StoreOutcome StoreSubmission(const SubmissionRecord& record, std::int64_t now);

    // Queues a usage report (stored when any field parsed) and the day's execution. Queued reports are
    // written together, one transaction for many, within 50 ms, before ExecCounts reads, and when the
    // store closes; a crash of the process may lose those 50 ms of reports (statistics, not submissions).
    void StoreCounterReport(const CounterReport& report, std::int64_t now);

    // Counts one script execution on the day of now.
    bool CountExecution(std::int64_t now);

    // Executions per day from firstDay to lastDay (days since 1970-01-01).
    std::optional<std::map<std::int64_t, std::int64_t>> ExecCounts(std::int64_t firstDay, std::int64_t lastDay);

    // One page (RowsPerPage) of the discs the query asks for, with their submission and rating counts;
    // total, when given, gets the number of discs matching the query.
    std::optional<std::vector<DiscSummary>> Discs(const DiscListQuery& query = {}, std::int64_t* total = nullptr);

    // One page (RowsPerPage) of a disc's submissions in the order they arrived, each record cut after
    // ListedRecordBytes (the fields the disc page shows come first; the rating is also in its column);
    // total, when given, gets the disc's number of submissions.
    std::optional<std::vector<StoredSubmission>> DiscSubmissions(std::string_view udi, std::int64_t page = 1,
                                                                 std::int64_t* total = nullptr);
    static constexpr int ListedRecordBytes = 16384;

    // The submission with this id, whole: none or one.
    std::optional<std::vector<StoredSubmission>> Submission(std::int64_t id);

    std::optional<std::int64_t> SubmissionCount();

private:
    struct Connection;
    class Transaction;

    explicit MediaStore(const DatabaseTarget& target);
    static std::unordered_map<std::uint64_t, std::unique_ptr<Connection>>& ThreadConnections();
    Connection* ThreadConnection(std::string* error = nullptr);
    QSqlQuery* Prepared(Connection& connection, const char* sql);
    bool Select(const char* sql, const std::vector<QVariant>& values, const char* what,
                const std::function<void(const QSqlQuery&)>& read);
    bool CreateSchema(Connection& connection, std::string& error);
    bool CountExecutionIn(Connection& connection, std::int64_t now, std::int64_t executions = 1);

    struct QueuedReport {
        CounterReport report;
        std::int64_t now = 0;
    };
    static constexpr std::size_t CounterBatchSize = 512;
    void CounterLoop();
    void FlushCounterReports();
    bool WriteCounterBatch(const std::vector<QueuedReport>& batch);

    const DatabaseTarget target_;
    const std::uint64_t id_;
    std::mutex sqliteWriteMutex_;  // SQLite has one writer at a time: queue here, not in its busy handler
    std::mutex counterMutex_;      // guards queuedReports_ and stopCounter_
    std::mutex counterWriteMutex_; // held while a batch of reports is written
    std::condition_variable counterWake_;
    std::vector<QueuedReport> queuedReports_;
    bool stopCounter_ = false;
    std::thread counterWriter_;
};

} // namespace tavrel::server

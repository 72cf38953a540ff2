// The media database on Qt SQL: one code path for SQLite and PostgreSQL, one connection per thread.
#pragma once
#include "server/DatabaseTarget.h"
#include "server/core/CounterReport.h"
#include "server/core/DiscViews.h"
#include "server/core/SubmissionRules.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QSqlQuery;

namespace tavrel::server {

class MediaStore {
public:
    // Opens the database and creates its tables when missing; empty, with the reason in error, on failure.
    static std::unique_ptr<MediaStore> Open(const DatabaseTarget& target, std::string& error);
    ~MediaStore();
    MediaStore(const MediaStore&) = delete;
    MediaStore& operator=(const MediaStore&) = delete;

    enum class StoreOutcome { Stored, AlreadyStored, Failed };

    // Stores a submission and counts the day's execution in one transaction, committed on return. A
    // TRANSACTION_ID already stored stores nothing and gives AlreadyStored.
    StoreOutcome StoreSubmission(const SubmissionRecord& record, std::int64_t now);

    // Stores a usage report (when any field parsed) and counts the day's execution, committed on return.
    bool StoreCounterReport(const CounterReport& report, std::int64_t now);

    // Counts one script execution on the day of now.
    bool CountExecution(std::int64_t now);

    // Executions per day from firstDay to lastDay (days since 1970-01-01).
    std::optional<std::map<std::int64_t, std::int64_t>> ExecCounts(std::int64_t firstDay, std::int64_t lastDay);

    // Every disc with its submission and rating counts, ordered by UDI.
    std::optional<std::vector<DiscSummary>> Discs();

    // The submissions of one disc in the order they arrived.
    std::optional<std::vector<StoredSubmission>> DiscSubmissions(std::string_view udi);

    std::optional<std::int64_t> SubmissionCount();

private:
    struct Connection;
    class Transaction;

    explicit MediaStore(const DatabaseTarget& target);
    static std::unordered_map<std::uint64_t, std::unique_ptr<Connection>>& ThreadConnections();
    Connection* ThreadConnection(std::string* error = nullptr);
    QSqlQuery* Prepared(Connection& connection, const char* sql);
    bool CreateSchema(Connection& connection, std::string& error);
    bool CountExecutionIn(Connection& connection, std::int64_t now);

    const DatabaseTarget target_;
    const std::uint64_t id_;
    std::mutex sqliteWriteMutex_; // SQLite has one writer at a time: queue here, not in its busy handler
};

} // namespace tavrel::server

// SPDX-License-Identifier: GPL-3.0-or-later
// The store on its own: bytes kept as sent, re-sent transactions, execution counts by day.
#include "ServerHarness.h"

#include "server/core/RecordFields.h"

#include <gtest/gtest.h>

using namespace tavrel::server;
using namespace tavrel::server::test;

namespace {

SubmissionRecord Record(const std::string& udi, const std::string& transaction, std::vector<std::string> lines) {
    SubmissionRecord record;
    record.udi = udi;
    record.transactionId = transaction;
    record.discType = "DVD+R";
    record.rating = "BAD_RATING";
    record.lines = std::move(lines);
    return record;
}

} // namespace

TEST(Store, KeepsRecordBytesAsSent) {
    TestDatabase database;
    std::string error;
    auto store = MediaStore::Open(database.Target(), error);
    ASSERT_TRUE(store) << error;
    std::string allHighBytes;
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        allHighBytes += static_cast<char>(byte);
    const std::string udi = "UDI-\xE9\x80";
    const std::vector<std::string> lines = {"UNIQUE_DISC_ID=" + udi, "EXTRA_INFO_01=" + allHighBytes,
                                            "EXTRA_INFO_02=' OR 1=1; --"};
    ASSERT_EQ(store->StoreSubmission(Record(udi, TransactionId(1), lines), 1000), MediaStore::StoreOutcome::Stored);

    const auto stored = store->DiscSubmissions(udi);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(SplitRecordLines((*stored)[0].record), lines);
    EXPECT_EQ((*stored)[0].receivedAt, 1000);
    EXPECT_TRUE(store->DiscSubmissions("UDI-\xE9")->empty()); // bytes compare exactly
    const auto discs = store->Discs();
    ASSERT_TRUE(discs);
    ASSERT_EQ(discs->size(), 1u);
    EXPECT_EQ((*discs)[0].udi, udi);
    EXPECT_EQ((*discs)[0].bad, 1);
}

TEST(Store, TransactionStoredOnceAndExecutionsCountedPerDay) {
    TestDatabase database;
    std::string error;
    auto store = MediaStore::Open(database.Target(), error);
    ASSERT_TRUE(store) << error;
    const SubmissionRecord record = Record("A", TransactionId(7), {"UNIQUE_DISC_ID=A"});
    EXPECT_EQ(store->StoreSubmission(record, 86400 * 10), MediaStore::StoreOutcome::Stored);
    EXPECT_EQ(store->StoreSubmission(record, 86400 * 10 + 5), MediaStore::StoreOutcome::AlreadyStored);
    EXPECT_EQ(store->SubmissionCount(), 1);
    store->StoreCounterReport({}, 86400 * 11 + 1); // nothing parsed: only counted
    EXPECT_TRUE(store->CountExecution(86400 * 11 + 2));
    EXPECT_TRUE(store->CountExecution(86400 * 13 - 1));
    const auto counts = store->ExecCounts(10, 12);
    ASSERT_TRUE(counts);
    EXPECT_EQ(*counts, (std::map<std::int64_t, std::int64_t>{{10, 2}, {11, 2}, {12, 1}}));
}

// The database refuses the write after the store opened (a full disk; a trigger here): the outcome is
// Failed, the transaction is rolled back whole (no row, no execution counted), and the next write, once
// the database takes writes again, is stored on a fresh connection.
TEST(Store, WriteThatFailsAfterStartUpIsAFailureAndStoresNothing) {
    TestDatabase database;
    std::string error;
    auto store = MediaStore::Open(database.Target(), error);
    ASSERT_TRUE(store) << error;
    const SubmissionRecord record = Record("A", TransactionId(3), {"UNIQUE_DISC_ID=A"});
    ASSERT_EQ(store->StoreSubmission(Record("B", TransactionId(2), {"UNIQUE_DISC_ID=B"}), 86400),
              MediaStore::StoreOutcome::Stored); // the connection and its statements are in use
    {
        const RefusedSubmissionWrites refused(database.Target());
        EXPECT_EQ(store->StoreSubmission(record, 86400 * 2), MediaStore::StoreOutcome::Failed);
    }
    EXPECT_EQ(store->SubmissionCount(), 1);
    EXPECT_TRUE(store->DiscSubmissions("A")->empty());
    EXPECT_EQ(*store->ExecCounts(1, 2), (std::map<std::int64_t, std::int64_t>{{1, 1}}));
    EXPECT_EQ(store->StoreSubmission(record, 86400 * 2), MediaStore::StoreOutcome::Stored);
    EXPECT_EQ(store->SubmissionCount(), 2);
}

TEST(Store, UnusableDatabaseIsAFailureNotACrash) {
    DatabaseTarget target;
    target.sqlitePath = "/nonexistent-folder/for/sure/media.sqlite";
    std::string error;
    EXPECT_FALSE(MediaStore::Open(target, error));
    EXPECT_FALSE(error.empty());
}

TEST(Store, CounterReportsKeepWhatParsedAndAreWrittenByTheTimeTheStoreCloses) {
    TestDatabase database;
    std::string error;
    auto store = MediaStore::Open(database.Target(), error);
    ASSERT_TRUE(store) << error;
    store->StoreCounterReport(ParseCounterReport("32B2", "2", "NOT_AVAILABLE", "17"), 100);
    store->StoreCounterReport(ParseCounterReport("32B2", "7", "{bad}", std::nullopt), 101);
    store->StoreCounterReport(ParseCounterReport(std::nullopt, std::nullopt, std::nullopt, "x"), 102); // counted only
    store.reset(); // the queued reports are written when the store closes
    const auto rows = QueryRows(database.Target(), "SELECT received_at, version_code, button_picture, installation_id, "
                                                   "identify_count FROM counter_reports ORDER BY received_at");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1].toString(), "32B2");
    EXPECT_EQ(rows[0][2].toInt(), 2);
    EXPECT_EQ(rows[0][3].toString(), "NOT_AVAILABLE");
    EXPECT_EQ(rows[0][4].toLongLong(), 17);
    EXPECT_EQ(rows[1][0].toLongLong(), 101);
    EXPECT_TRUE(rows[1][2].isNull());
    EXPECT_TRUE(rows[1][3].isNull());
    EXPECT_TRUE(rows[1][4].isNull());
    const auto executions = QueryRows(database.Target(), "SELECT day, executions FROM exec_counts");
    ASSERT_EQ(executions.size(), 1u);
    EXPECT_EQ(executions[0][1].toLongLong(), 3);
}

TEST(Store, DatabaseOfTheSchemaBeforeVersionsIsUpgraded) {
    TestDatabase database;
    // The tables as the server made them before the schema had versions, with a submission in them.
    const bool postgres = database.IsPostgres();
    const QString id = postgres ? "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY" : "INTEGER PRIMARY KEY";
    const QString bytes = postgres ? "BYTEA" : "BLOB";
    for (const QString& statement :
         {QString("DROP TABLE IF EXISTS schema_version"), QString("DROP INDEX IF EXISTS submissions_by_udi_time"),
          QString("CREATE TABLE IF NOT EXISTS submissions (id %1, transaction_id TEXT UNIQUE, received_at BIGINT NOT "
                  "NULL, udi %2 NOT NULL, disc_type %2 NOT NULL, manufacturer_id %2 NOT NULL, media_type_id %2 NOT "
                  "NULL, rating TEXT NOT NULL, record %2 NOT NULL)")
              .arg(id, bytes),
          QString("CREATE INDEX IF NOT EXISTS submissions_by_udi ON submissions (udi)"),
          QString("CREATE TABLE IF NOT EXISTS counter_reports (id %1, received_at BIGINT NOT NULL, version_code TEXT, "
                  "button_picture INTEGER, installation_id TEXT, identify_count BIGINT)")
              .arg(id),
          QString("CREATE TABLE IF NOT EXISTS exec_counts (day BIGINT PRIMARY KEY, executions BIGINT NOT NULL)"),
          QString("INSERT INTO submissions (transaction_id, received_at, udi, disc_type, manufacturer_id, "
                  "media_type_id, rating, record) VALUES ('{00000001-0000-4000-8000-000000000000}', 5, %1, %1, %1, "
                  "%1, 'GOOD_RATING', %1)")
              .arg(postgres ? "'\\x41'::bytea" : "X'41'")})
        QueryRows(database.Target(), statement);

    for (int open = 0; open < 2; ++open) { // the second opening finds nothing to do
        std::string error;
        auto store = MediaStore::Open(database.Target(), error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(store->SubmissionCount(), 1);
        const auto versions = QueryRows(database.Target(), "SELECT version FROM schema_version ORDER BY version");
        ASSERT_EQ(versions.size(), static_cast<std::size_t>(MediaStore::SchemaVersion()));
        EXPECT_EQ(versions.back()[0].toInt(), MediaStore::SchemaVersion());
        const auto stored = store->DiscSubmissions("A");
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->size(), 1u);
        EXPECT_EQ((*stored)[0].record, "A");
    }

    // A database migrated by a newer server is not touched.
    QueryRows(database.Target(), "INSERT INTO schema_version (version, applied_at) VALUES (99, 0)");
    std::string error;
    EXPECT_FALSE(MediaStore::Open(database.Target(), error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
    QueryRows(database.Target(), "DELETE FROM schema_version WHERE version = 99");
}

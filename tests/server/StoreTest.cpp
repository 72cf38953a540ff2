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

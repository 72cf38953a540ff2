// SPDX-License-Identifier: GPL-3.0-or-later
// Loopback server and record fixtures for the server tests.
#include "ServerHarness.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavrel::server::test {

namespace {

// Empties the tables of the shared PostgreSQL test database, so each test starts from nothing.
void EmptyTables(const DatabaseTarget& target) {
    std::string error;
    std::unique_ptr<MediaStore> store = MediaStore::Open(target, error); // creates the tables when missing
    ASSERT_TRUE(store) << error;
    const std::vector<std::vector<QVariant>> done =
        QueryRows(target, "TRUNCATE submissions, counter_reports, exec_counts");
    ASSERT_TRUE(done.empty());
}

} // namespace

std::vector<std::vector<QVariant>> QueryRows(const DatabaseTarget& target, const QString& sql) {
    std::vector<std::vector<QVariant>> rows;
    {
        const bool sqlite = target.kind == DatabaseTarget::Kind::Sqlite;
        QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? "QSQLITE" : "QPSQL", "tavrel-test-direct");
        db.setDatabaseName(QString::fromStdString(sqlite ? target.sqlitePath : target.database));
        db.setHostName(QString::fromStdString(target.host));
        db.setPort(target.port);
        db.setUserName(QString::fromStdString(target.user));
        db.setPassword(QString::fromStdString(target.password));
        QSqlQuery query(db);
        EXPECT_TRUE(db.open());
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
        while (query.isSelect() && query.next()) {
            rows.emplace_back();
            for (int column = 0; column < query.record().count(); ++column)
                rows.back().push_back(query.value(column));
        }
    }
    QSqlDatabase::removeDatabase("tavrel-test-direct");
    return rows;
}

RefusedSubmissionWrites::RefusedSubmissionWrites(const DatabaseTarget& target) : target_(target) {
    if (target_.kind == DatabaseTarget::Kind::Sqlite) {
        QueryRows(target_, "CREATE TRIGGER refuse_submissions BEFORE INSERT ON submissions "
                           "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
        return;
    }
    QueryRows(target_, "CREATE OR REPLACE FUNCTION refuse_submissions() RETURNS trigger LANGUAGE plpgsql AS "
                       "'BEGIN RAISE EXCEPTION ''the disk is full''; END'");
    QueryRows(target_, "DROP TRIGGER IF EXISTS refuse_submissions ON submissions");
    QueryRows(target_, "CREATE TRIGGER refuse_submissions BEFORE INSERT ON submissions FOR EACH ROW "
                       "EXECUTE FUNCTION refuse_submissions()");
}

RefusedSubmissionWrites::~RefusedSubmissionWrites() {
    QueryRows(target_, target_.kind == DatabaseTarget::Kind::Sqlite
                           ? "DROP TRIGGER IF EXISTS refuse_submissions"
                           : "DROP TRIGGER IF EXISTS refuse_submissions ON submissions");
}

TestDatabase::TestDatabase() {
    const char* postgres = std::getenv("TAVREL_TEST_POSTGRES");
    if (postgres != nullptr && *postgres != '\0') {
        target_ = *ParseDatabaseTarget(postgres);
        EmptyTables(target_);
        return;
    }
    target_.kind = DatabaseTarget::Kind::Sqlite;
    target_.sqlitePath = folder_.filePath("media.sqlite").toStdString();
}

ServerSettings RunningServer::DefaultSettings() {
    return {"3.2", {"3.2B2"}, false, {}};
}

RunningServer::RunningServer(ServerSettings settings, TestDatabase* shared, HttpLimits limits) {
    if (shared == nullptr)
        ownDatabase_ = std::make_unique<TestDatabase>();
    std::string error;
    store_ = MediaStore::Open((shared ? shared : ownDatabase_.get())->Target(), error);
    if (!store_) {
        ADD_FAILURE() << "cannot open the test database: " << error;
        return;
    }
    if (!settings.clock)
        settings.clock = [this] { return now.load(); };
    media_ = std::make_unique<MediaServer>(*store_, std::move(settings));
    http_ = std::make_unique<HttpServer>(
        limits, [media = media_.get()](const HttpRequest& request) { return media->Handle(request); }, false);
    std::string listenError;
    port_ = http_->Listen("127.0.0.1", 0, listenError);
    if (port_ < 0) {
        ADD_FAILURE() << "cannot listen: " << listenError;
        return;
    }
    http_->Start(2);
}

RunningServer::~RunningServer() {
    if (http_)
        http_->Stop();
}

httplib::Client RunningServer::Client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(10, 0);
    return client;
}

std::int64_t RunningServer::StoredSubmissions() {
    return store_->SubmissionCount().value_or(-1);
}

std::vector<std::string> RecordLines(const RecordSpec& spec) {
    std::vector<std::string> lines = {
        "TEMPLATE_VERSION=" + spec.templateVersion,
        "TAVREL_VER=" + spec.programVersion,
        "ANONYMOUS_USER_ID={0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}",
        "TRANSACTION_ID=" + spec.transactionId,
        "DRIVE_VENDOR_ID=PIONEER",
        "DRIVE_PRODUCT_ID=DVD-RW  DVR-107D",
        "DRIVE_FW=1.10",
        "DRIVE_WRITE_PLUS_R=1",
        "DRIVE_WRITE_PLUS_RW=1",
        "DRIVE_WRITE_MINUS_R_RW=1",
        "RETRIEVAL_METHOD=ADIP_0x11_M1",
        "MEDIA_CODE_COUNT=16",
        "MEDIA_CODE_02=0010 : 00 00 01 52 49 43 4f 48  4a 50 4e 52 30 32 02 00   ...RICOHJPNR02..",
        "BLANK_DISC_CAPACITY=2295104",
        "DISC_TYPE=DVD+R",
        "MANUFACTURER_ID=RICOHJPN",
        "MEDIA_TYPE_ID=R02",
        "PRODUCT_REV=002",
        "DISC_APP_CODE=General Purpose",
        "DISC_REC_SPEED_01=2.4",
        "DISC_REC_SPEED_02=8",
        "DISC_REC_SPEED_COUNT=2",
        "UNIQUE_DISC_ID=" + spec.udi,
        "DRIVE_SPEED_DESC_01=2.4x",
        "DRIVE_SPEED_DESC_02=8x",
        "DRIVE_SPEED_DESC_COUNT=2",
        "EXTRA_INFO_COUNT=2",
        "EXTRA_INFO_01=" + spec.remark1,
        "EXTRA_INFO_02=" + spec.remark2,
    };
    if (!spec.rating.empty())
        lines.push_back("USER_RATING=" + spec.rating);
    return lines;
}

int OpenConnection(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string ReadUntilClosed(int fd) {
    std::string reply;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
        reply.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return reply;
}

std::string RawExchange(int port, const std::string& request) {
    const int fd = OpenConnection(port);
    if (fd < 0)
        return {};
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        close(fd);
        return {};
    }
    return ReadUntilClosed(fd);
}

std::string TransactionId(unsigned number) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-0000-4000-8000-000000000000}", number);
    return text;
}

} // namespace tavrel::server::test

// SPDX-License-Identifier: GPL-3.0-or-later
// The server's endpoints on a loopback port: replies, storage, pages, and bad input.
#include "ServerHarness.h"

#include "protocol/Checksum.h"
#include "protocol/FormEncoding.h"
#include "protocol/PostBody.h"
#include "protocol/ReplyLines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tavrel::server;
using namespace tavrel::server::test;
using tavrel::protocol::BuildPostBody;

namespace {

constexpr const char* SubmitPath = "/my_php/redirect_post_fast.php";
constexpr const char* FormType = "application/x-www-form-urlencoded";

struct Reply {
    int status = 0;
    std::string body;
};

Reply Get(RunningServer& server, const std::string& path) {
    const auto result = server.Client().Get(path.c_str());
    return result ? Reply{result->status, result->body} : Reply{};
}

Reply Post(RunningServer& server, const std::string& body) {
    if (body.size() > MaxBodyBytes) {
        // A client in the middle of sending a long body: the answer comes before the rest is sent.
        const std::string reply = RawExchange(
            server.Port(),
            std::string(SubmitPath).insert(0, "POST ") + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + FormType +
                "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 16 * 1024));
        const std::size_t bodyStart = reply.find("\r\n\r\n");
        if (reply.size() < 12 || bodyStart == std::string::npos)
            return {};
        return {std::stoi(reply.substr(9, 3)), reply.substr(bodyStart + 4)};
    }
    const auto result = server.Client().Post(SubmitPath, body, FormType);
    return result ? Reply{result->status, result->body} : Reply{};
}

std::string Submit(RunningServer& server, const RecordSpec& spec) {
    return Post(server, BuildPostBody(RecordLines(spec))).body;
}

// A body whose data block has the given text in place of its pairs, with the right checksum.
std::string BodyWithBlock(const std::string& block) {
    return "DATA%5FBLOCK=" + tavrel::protocol::UrlEncode(block) + "&CHECKSUM=" +
           tavrel::protocol::UrlEncode(tavrel::protocol::ChecksumText(tavrel::protocol::StringCrc32(block)));
}

// A record whose data block has a CRC-32 with a leading zero digit, so the checksum travels with "+".
RecordSpec SpecWithPaddedChecksum() {
    RecordSpec spec;
    for (unsigned n = 0;; ++n) {
        spec.remark2 = "try " + std::to_string(n);
        const std::uint32_t crc = tavrel::protocol::StringCrc32(tavrel::protocol::BuildDataBlock(RecordLines(spec)));
        if (crc < 0x10000000u)
            return spec;
    }
}

const std::string Pass = "SUBMIT_STATUS=PASS\n";
const std::string Fail = "SUBMIT_STATUS=FAIL\n";
const std::string Reject = "SUBMIT_STATUS=REJECT\n";

} // namespace

TEST(Server, CounterScriptAnswersVersionAndCountsTheDay) {
    RunningServer server;
    EXPECT_EQ(Get(server, "/my_php/process_counters.php?V=32B2&B=1&I=%7B0A1B2C3D%2D4E5F%2D4061%2D8273%"
                          "2D94A5B6C7D8E9%7D&C=17")
                  .body,
              "CURRENTVERSION=3.2\n");
    // Fields that do not parse, or none at all, still get the version line.
    EXPECT_EQ(Get(server, "/my_php/process_counters.php?V=%3Cx%3E&B=9&I=%00&C=-1").body, "CURRENTVERSION=3.2\n");
    EXPECT_EQ(Get(server, "/downloads/orvaneserverinfo.txt").body, "CURRENTVERSION=3.2\n");

    std::vector<std::string> log = tavrel::protocol::ParseReplyLines(Get(server, "/my_php/show_logfiles.php").body);
    ASSERT_EQ(log.size(), 62u);
    EXPECT_EQ(log.front(), "[10/13] exec=0"); // 61 days before 2026-12-13
    EXPECT_EQ(log.back(), "[12/13] exec=3");  // two counter reports and this listing
    EXPECT_EQ(log.back().substr(1, 2) + log.back().substr(4, 2), "1213");
    EXPECT_EQ(log.back().substr(13), "3");

    server.now += 86400;
    log = tavrel::protocol::ParseReplyLines(Get(server, "/my_php/show_logfiles.php").body);
    ASSERT_EQ(log.size(), 62u);
    EXPECT_EQ(log[60], "[12/13] exec=3");
    EXPECT_EQ(log[61], "[12/14] exec=1");
}

TEST(Server, SubmissionIsStoredAndShownOnTheDiscPages) {
    RunningServer server;
    RecordSpec spec;
    spec.remark2 = "second remark";
    ASSERT_EQ(Submit(server, spec), Pass);
    EXPECT_EQ(server.StoredSubmissions(), 1);

    const Reply list = Get(server, "/scriptname.php");
    EXPECT_EQ(list.status, 200);
    EXPECT_NE(list.body.find("<a href=\"scriptname.php?UDI=RICOHJPN%2DR02%2D002\">RICOHJPN-R02-002</a>"),
              std::string::npos);
    EXPECT_NE(list.body.find("<td>1</td><td>1</td><td>0</td><td>0</td><td>0</td>"), std::string::npos);

    // The address the program's Look Up command opens: UrlEncodePair("UDI=" + identifier).
    const Reply page = Get(server, "/scriptname.php?" + tavrel::protocol::UrlEncodePair("UDI=RICOHJPN-R02-002"));
    EXPECT_EQ(page.status, 200);
    for (const char* shown : {"PIONEER DVD-RW  DVR-107D", "<td>1.10</td>", "<td>2.4, 8</td>", "<td>2.4x, 8x</td>",
                              "<td>Good</td>", "burns fine at 8x<br>second remark", "2026-12-13 03:25 UTC"})
        EXPECT_NE(page.body.find(shown), std::string::npos) << shown;

    const auto json = nlohmann::json::parse(Get(server, "/scriptname.php?UDI=RICOHJPN-R02-002&format=json").body);
    ASSERT_EQ(json["submissions"].size(), 1u);
    const auto& submission = json["submissions"][0];
    EXPECT_EQ(submission["rating"], "GOOD_RATING");
    EXPECT_EQ(submission["remarks"], nlohmann::json({"burns fine at 8x", "second remark"}));
    EXPECT_EQ(submission["recording_speeds"], nlohmann::json({2.4, 8}));
    EXPECT_EQ(submission["drive_write_speeds"], nlohmann::json({2.4, 8}));
    EXPECT_EQ(submission["received"], "2026-12-13T03:25:00Z");
    const auto discs = nlohmann::json::parse(Get(server, "/scriptname.php?format=json").body);
    EXPECT_EQ(discs["discs"][0]["udi"], "RICOHJPN-R02-002");
    EXPECT_EQ(discs["discs"][0]["ratings"]["good"], 1);
}

TEST(Server, ResentTransactionIsStoredOnce) {
    RunningServer server;
    RecordSpec spec;
    EXPECT_EQ(Submit(server, spec), Pass);
    EXPECT_EQ(Submit(server, spec), Pass); // the program re-sends a POST that got no answer
    EXPECT_EQ(server.StoredSubmissions(), 1);
    spec.transactionId = TransactionId(2); // a new identification of the same disc
    EXPECT_EQ(Submit(server, spec), Pass);
    spec.transactionId = "NOT_AVAILABLE"; // no identifier: nothing to recognise a re-send by
    EXPECT_EQ(Submit(server, spec), Pass);
    EXPECT_EQ(Submit(server, spec), Pass);
    EXPECT_EQ(server.StoredSubmissions(), 4);
}

TEST(Server, MalformedBodies) {
    RunningServer server;
    const RecordSpec padded = SpecWithPaddedChecksum();
    const std::string paddedBody = BuildPostBody(RecordLines(padded));
    ASSERT_NE(paddedBody.find("&CHECKSUM=+"), std::string::npos);
    std::string zeroPadded = paddedBody;
    zeroPadded.replace(zeroPadded.find("&CHECKSUM=+") + 10, 1, "0");

    RecordSpec highBytes;
    highBytes.transactionId = TransactionId(10);
    highBytes.remark1 = "caf\xE9 \x80 \xFF \x81"; // Windows-1252, not UTF-8
    RecordSpec nul;
    nul.transactionId = TransactionId(11);
    nul.remark1 = std::string("a\0b", 3);
    RecordSpec oldTemplate;
    oldTemplate.templateVersion = "002";
    RecordSpec oldProgram;
    oldProgram.programVersion = "3.2B1";
    RecordSpec badRating;
    badRating.rating = "EXCELLENT";
    std::vector<std::string> noTransaction = RecordLines({});
    noTransaction.erase(noTransaction.begin() + 3);
    std::vector<std::string> noDisc = RecordLines({});
    std::erase_if(noDisc, [](const std::string& line) { return line.starts_with("UNIQUE_DISC_ID="); });

    struct Row {
        const char* name;
        std::string body;
        int status;
        std::string reply; // empty: not looked at
        int stored;        // rows added
    };
    const Row rows[] = {
        {"empty body", "", 200, Fail, 0},
        {"no DATA_BLOCK", "CHECKSUM=65FEAA4E", 200, Fail, 0},
        {"no CHECKSUM", "DATA%5FBLOCK=A%253D1", 200, Fail, 0},
        {"bad escape in the body", "DATA%5FBLOCK=A%3&CHECKSUM=%ZZ", 200, Fail, 0},
        {"bad escape in the data block", BodyWithBlock("TEMPLATE%5FVERSION=%G1"), 200, Fail, 0},
        {"wrong CRC", BodyWithBlock("A=1").replace(BodyWithBlock("A=1").size() - 1, 1, "0"), 200, Fail, 0},
        {"CRC with + padding", paddedBody, 200, Pass, 1},
        {"CRC padded with 0", zeroPadded, 200, Fail, 0},
        {"data block pair without =", BodyWithBlock("TEMPLATE%5FVERSION=001&TAVREL"), 200, Fail, 0},
        {"1 MiB of &", std::string(1 << 20, '&'), 413, "ERROR=BODY_TOO_LARGE\n", 0},
        {"60 KiB of &", std::string(60 << 10, '&'), 200, Fail, 0},
        {"Windows-1252 bytes in a remark", BuildPostBody(RecordLines(highBytes)), 200, Pass, 1},
        {"NUL byte in a remark", BuildPostBody(RecordLines(nul)), 200, Fail, 0},
        {"unknown template version", BuildPostBody(RecordLines(oldTemplate)), 200, Reject, 0},
        {"program older than the minimum", BuildPostBody(RecordLines(oldProgram)), 200, Reject, 0},
        {"unknown rating", BuildPostBody(RecordLines(badRating)), 200, Fail, 0},
        {"no TRANSACTION_ID", BuildPostBody(noTransaction), 200, Fail, 0},
        {"no UNIQUE_DISC_ID", BuildPostBody(noDisc), 200, Fail, 0},
    };
    for (const Row& row : rows) {
        const std::int64_t before = server.StoredSubmissions();
        const Reply reply = Post(server, row.body);
        EXPECT_EQ(reply.status, row.status) << row.name;
        if (!row.reply.empty()) {
            EXPECT_EQ(reply.body, row.reply) << row.name;
        }
        EXPECT_EQ(server.StoredSubmissions(), before + row.stored) << row.name;
    }
    EXPECT_EQ(Get(server, SubmitPath).body, Fail); // a plain GET of the script

    // The Windows-1252 remark is shown as UTF-8 (an unassigned byte as ".", as the program shows it).
    const Reply page = Get(server, "/scriptname.php?UDI=RICOHJPN-R02-002");
    EXPECT_NE(page.body.find("caf\xC3\xA9 \xE2\x82\xAC \xC3\xBF ."), std::string::npos);
}

TEST(Server, OutsideTextIsEscapedOnThePages) {
    RunningServer server;
    RecordSpec spec;
    spec.udi = "<b>UDI</b>&\"'";
    spec.remark1 = "<script>alert(1)</script>";
    spec.remark2 = "<img src=x onerror=alert(2)>";
    ASSERT_EQ(Submit(server, spec), Pass);
    const std::string list = Get(server, "/scriptname.php").body;
    const std::string page = Get(server, "/scriptname.php?" + tavrel::protocol::UrlEncodePair("UDI=" + spec.udi)).body;
    const std::string unknown = Get(server, "/scriptname.php?UDI=%3Cscript%3Ex%3C%2Fscript%3E%0A%FF").body;
    for (const std::string* html : {&list, &page, &unknown}) {
        EXPECT_EQ(html->find("<script"), std::string::npos);
        EXPECT_EQ(html->find("<img"), std::string::npos);
        EXPECT_EQ(html->find("<b>"), std::string::npos);
    }
    EXPECT_NE(list.find("&lt;b&gt;UDI&lt;/b&gt;&amp;&quot;&#39;"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;<br>&lt;img src=x onerror=alert(2)&gt;"),
              std::string::npos);
    EXPECT_NE(unknown.find("&lt;script&gt;x&lt;/script&gt;.\xC3\xBF"), std::string::npos);
    const auto json = nlohmann::json::parse(Get(server, "/scriptname.php?format=json").body);
    EXPECT_EQ(json["discs"][0]["udi"], spec.udi);
}

TEST(Server, UnknownPathsAndMethodsAnswer404) {
    RunningServer server;
    EXPECT_EQ(Get(server, "/").status, 200); // the disc list
    for (const char* path : {"/index.html", "/my_php/", "/my_php/other.php", "/downloads/other.txt",
                             "/scriptname.php/x", "/../my_php/show_logfiles.php"})
        EXPECT_EQ(Get(server, path).status, 404) << path;
    EXPECT_EQ(server.Client().Post("/scriptname.php", "x", FormType)->status, 404);
    EXPECT_EQ(server.Client().Post("/my_php/process_counters.php", "x", FormType)->status, 404);
}

TEST(Server, ParallelSubmissionsAreAllStored) {
    RunningServer server;
    constexpr int Clients = 8;
    constexpr int PerClient = 25;
    std::atomic<int> passes{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < Clients; ++c) {
        clients.emplace_back([&server, &passes, c] {
            httplib::Client client = server.Client();
            for (int i = 0; i < PerClient; ++i) {
                RecordSpec spec;
                spec.udi = "DISC-" + std::to_string(c) + "-" + std::to_string(i);
                spec.transactionId = TransactionId(static_cast<unsigned>(c * 1000 + i));
                const auto reply = client.Post(SubmitPath, BuildPostBody(RecordLines(spec)), FormType);
                if (reply && reply->body == Pass)
                    ++passes;
            }
        });
    }
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(passes, Clients * PerClient);
    EXPECT_EQ(server.StoredSubmissions(), Clients * PerClient);
}

TEST(Server, SubmissionsOutliveTheServer) {
    TestDatabase database;
    {
        RunningServer server(RunningServer::DefaultSettings(), &database);
        ASSERT_EQ(Submit(server, {}), Pass);
    }
    RunningServer restarted(RunningServer::DefaultSettings(), &database);
    EXPECT_EQ(restarted.StoredSubmissions(), 1);
    EXPECT_EQ(Submit(restarted, {}), Pass); // the re-send after a restart is still recognised
    EXPECT_EQ(restarted.StoredSubmissions(), 1);
}

TEST(Server, SubmissionsOverTheRateLimitsFailWithoutBeingStored) {
    ServerSettings settings = RunningServer::DefaultSettings();
    settings.submissionsPerAddress = 3;
    settings.submissionsPerDisc = 2;
    RunningServer server(settings);
    RecordSpec spec;
    const std::string otherDisc = "OTHER-DISC";
    struct Row {
        const char* udi;
        unsigned transaction;
        const std::string& reply;
    };
    const Row rows[] = {
        {"RICOHJPN-R02-002", 1, Pass},
        {"RICOHJPN-R02-002", 2, Pass},
        {"RICOHJPN-R02-002", 3, Fail}, // the third to this disc within the minute
        {"OTHER-DISC", 4, Fail},       // the fourth from this address within the minute
    };
    for (const Row& row : rows) {
        spec.udi = row.udi;
        spec.transactionId = TransactionId(row.transaction);
        EXPECT_EQ(Submit(server, spec), row.reply) << row.transaction;
    }
    EXPECT_EQ(server.StoredSubmissions(), 2);
    server.now += 60; // a new minute
    EXPECT_EQ(Submit(server, spec), Pass);
    EXPECT_EQ(server.StoredSubmissions(), 3);
}

TEST(Server, RatingColumnsAddUpToTheSubmissions) {
    RunningServer server;
    const char* ratings[] = {"GOOD_RATING", "GOOD_RATING", "BAD_RATING", "NO_RATING", ""};
    unsigned number = 0;
    for (const char* rating : ratings) {
        RecordSpec spec;
        spec.rating = rating;
        spec.transactionId = TransactionId(++number);
        ASSERT_EQ(Submit(server, spec), Pass) << rating;
    }
    const auto discs = nlohmann::json::parse(Get(server, "/scriptname.php?format=json").body);
    EXPECT_EQ(discs["discs"][0]["submissions"], 5);
    EXPECT_EQ(discs["discs"][0]["ratings"], nlohmann::json({{"good", 2}, {"average", 0}, {"bad", 1}, {"none", 2}}));
    EXPECT_NE(Get(server, "/").body.find("<td>5</td><td>2</td><td>0</td><td>1</td><td>2</td>"), std::string::npos);
}

TEST(Server, PagesStaySmallWhateverTheData) {
    RunningServer server;
    constexpr int Submissions = 10000;
    SubmissionRecord record;
    record.udi = "RICOHJPN-R02-002";
    record.discType = "DVD+R";
    record.rating = "GOOD_RATING";
    for (int i = 0; i < Submissions; ++i) {
        // Every hundredth with a 60 KB remark of characters that grow when escaped.
        const std::string remark = i % 100 == 0 ? std::string(60000, '<') : "remark " + std::to_string(i);
        record.transactionId = TransactionId(static_cast<unsigned>(i));
        record.lines = {"DRIVE_VENDOR_ID=PIONEER",
                        "DISC_REC_SPEED_01=NOT_SUPPORTED_BY_THIS_DISC_TYPE",
                        "UNIQUE_DISC_ID=" + record.udi,
                        "EXTRA_INFO_01=" + remark,
                        "EXTRA_INFO_02=",
                        "USER_RATING=GOOD_RATING"};
        ASSERT_EQ(server.Store().StoreSubmission(record, 1797132300 + i), MediaStore::StoreOutcome::Stored);
    }
    const std::string disc = "/scriptname.php?UDI=RICOHJPN-R02-002";
    for (const std::string& path : {disc, disc + "&format=json", disc + "&page=2", std::string("/scriptname.php"),
                                    std::string("/scriptname.php?format=json&sort=newest")}) {
        const Reply reply = Get(server, path);
        EXPECT_EQ(reply.status, 200) << path;
        EXPECT_LT(reply.body.size(), 200u * 1024) << path;
    }
    const auto first = nlohmann::json::parse(Get(server, disc + "&format=json").body);
    EXPECT_EQ(first["total"], Submissions);
    EXPECT_EQ(first["pages"], Submissions / 50);
    ASSERT_EQ(first["submissions"].size(), 50u);
    const auto& cut = first["submissions"][0];
    EXPECT_EQ(cut["remarks"][0].get<std::string>().size(), 200u);
    EXPECT_EQ(cut["remarks_cut"], true);
    EXPECT_EQ(cut["recording_speeds"], nlohmann::json::parse("[null]"));
    EXPECT_EQ(cut["received"], "2026-12-13T03:25:00Z");
    const auto last = nlohmann::json::parse(Get(server, disc + "&format=json&page=200").body);
    ASSERT_EQ(last["submissions"].size(), 50u);
    EXPECT_EQ(last["submissions"][49]["remarks"][0], "remark 9999");
    EXPECT_EQ(last["submissions"][49]["received"], "2026-12-13T06:11:39Z");
    EXPECT_TRUE(nlohmann::json::parse(Get(server, disc + "&format=json&page=201").body)["submissions"].empty());

    // The whole remark on the submission's own page.
    const std::string id = std::to_string(cut["id"].get<std::int64_t>());
    const auto whole = nlohmann::json::parse(Get(server, "/scriptname.php?format=json&ID=" + id).body);
    EXPECT_EQ(whole["remarks"][0].get<std::string>().size(), 60000u);
    EXPECT_EQ(whole["udi"], "RICOHJPN-R02-002");
    const Reply page = Get(server, "/scriptname.php?ID=" + id);
    EXPECT_NE(page.body.find(std::string(100, '<').replace(0, 100, "&lt;&lt;")), std::string::npos);
    EXPECT_EQ(Get(server, "/scriptname.php?ID=999999").status, 404);
    EXPECT_EQ(Get(server, "/scriptname.php?ID=x").status, 404);
}

TEST(Server, DiscListSearchesByPrefixAndSorts) {
    RunningServer server;
    const std::pair<const char*, int> discs[] = {{"AAA-1", 1}, {"AAB-1", 3}, {"AB-1", 2}, {"\xFF\xFF-1", 1}};
    unsigned number = 0;
    for (const auto& [udi, count] : discs) {
        for (int i = 0; i < count; ++i) {
            RecordSpec spec;
            spec.udi = udi;
            spec.transactionId = TransactionId(++number);
            ASSERT_EQ(Submit(server, spec), Pass);
            server.now += 10;
        }
    }
    const auto udis = [&server](const std::string& query) {
        std::vector<std::string> found;
        const auto list = nlohmann::json::parse(Get(server, "/scriptname.php?format=json&" + query).body);
        for (const auto& disc : list["discs"])
            found.push_back(disc["udi"]);
        return found;
    };
    using List = std::vector<std::string>;
    EXPECT_EQ(udis("prefix=AA"), (List{"AAA-1", "AAB-1"}));
    EXPECT_EQ(udis("prefix=A&sort=submissions"), (List{"AAB-1", "AB-1", "AAA-1"}));
    EXPECT_EQ(udis("sort=newest"), (List{"\xC3\xBF\xC3\xBF-1", "AB-1", "AAB-1", "AAA-1"}));
    EXPECT_EQ(udis("prefix=%FF"), (List{"\xC3\xBF\xC3\xBF-1"}));
    EXPECT_EQ(udis("prefix=B"), List{});
    EXPECT_NE(Get(server, "/scriptname.php?prefix=%3Cx").body.find("value=\"&lt;x\""), std::string::npos);
}

// The database stops taking writes after start-up (a full disk; a trigger here): the program is told
// FAIL, so it may try again, and nothing is stored; the same submission sent again once the database
// takes writes is stored.
TEST(Server, SubmissionTheDatabaseRefusesIsAFailAndStoresNothing) {
    TestDatabase database;
    RunningServer server(RunningServer::DefaultSettings(), &database);
    ASSERT_EQ(Submit(server, RecordSpec{}), Pass); // the server has written before
    RecordSpec second;
    second.transactionId = TransactionId(2);
    second.udi = "RICOHJPN-R03-002";
    {
        const RefusedSubmissionWrites refused(database.Target());
        EXPECT_EQ(Submit(server, second), Fail);
    }
    EXPECT_EQ(server.StoredSubmissions(), 1);
    EXPECT_TRUE(server.Store().DiscSubmissions(second.udi)->empty());
    EXPECT_EQ(Submit(server, second), Pass);
    EXPECT_EQ(server.StoredSubmissions(), 2);
}

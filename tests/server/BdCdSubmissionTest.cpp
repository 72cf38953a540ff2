// SPDX-License-Identifier: GPL-3.0-or-later
// BD and CD records on the server: accepted as the DVD ones are, stored, listed and shown with their IDs.
#include "ServerHarness.h"

#include "protocol/FormEncoding.h"
#include "protocol/PostBody.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tavrel::server;
using namespace tavrel::server::test;

namespace {

// The record lines of a BD-R and a CD-R identification (as tests/data/golden has them, MEDIA_CODE lines
// shortened to their first), with the submission's lines.
std::vector<std::string> Record(const std::string& transaction, std::vector<std::string> disc) {
    std::vector<std::string> lines = {"TEMPLATE_VERSION=001",
                                      "TAVREL_VER=3.2B2",
                                      "ANONYMOUS_USER_ID={0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}",
                                      "TRANSACTION_ID=" + transaction,
                                      "DRIVE_VENDOR_ID=PIONEER",
                                      "DRIVE_PRODUCT_ID=BD-RW   BDR-209D",
                                      "DRIVE_FW=1.51",
                                      "DRIVE_WRITE_PLUS_R=1",
                                      "DRIVE_WRITE_PLUS_RW=1",
                                      "DRIVE_WRITE_MINUS_R_RW=1"};
    lines.insert(lines.end(), disc.begin(), disc.end());
    for (const char* line : {"DRIVE_SPEED_DESC_01=6.0", "DRIVE_SPEED_DESC_COUNT=1", "EXTRA_INFO_COUNT=2",
                             "EXTRA_INFO_01=blank", "EXTRA_INFO_02=", "USER_RATING=GOOD_RATING"})
        lines.push_back(line);
    return lines;
}

std::string Post(RunningServer& server, const std::vector<std::string>& lines) {
    const auto result = server.Client().Post("/my_php/redirect_post_fast.php", tavrel::protocol::BuildPostBody(lines),
                                             "application/x-www-form-urlencoded");
    return result ? result->body : std::string();
}

} // namespace

TEST(Server, BdAndCdSubmissionsAreStoredAndListed) {
    RunningServer server;
    const std::vector<std::string> bd = Record(
        TransactionId(1), {"RETRIEVAL_METHOD=DI_BD_0x00", "MEDIA_CODE_COUNT=7",
                           "MEDIA_CODE_01=0000 : 44 49 01 28 00 00 62 00  42 44 52 01 10 01 00 00   "
                           "DI.(..b.BDR.....",
                           "BLANK_DISC_CAPACITY=12219392", "DISC_TYPE=BD-R", "MANUFACTURER_ID=VERBAT",
                           "MEDIA_TYPE_ID=IMe", "PRODUCT_REV=000", "DISC_APP_CODE=NOT_SUPPORTED_BY_THIS_DISC_TYPE",
                           "DISC_REC_SPEED_COUNT=0", "UNIQUE_DISC_ID=BD-R:VERBAT-IMe-000"});
    const std::vector<std::string> cd =
        Record(TransactionId(2),
               {"RETRIEVAL_METHOD=ATIP_0x04", "MEDIA_CODE_COUNT=2",
                "MEDIA_CODE_01=0000 : 00 1a 00 00 d1 00 80 00  61 18 01 00 4f 3b 4a 00   ........a...O;J.",
                "BLANK_DISC_CAPACITY=359847", "DISC_TYPE=CD-R", "MANUFACTURER_ID=97m24s01f", "MEDIA_TYPE_ID=79m59s74f",
                "PRODUCT_REV=NOT_SUPPORTED_BY_THIS_DISC_TYPE", "DISC_APP_CODE=NOT_SUPPORTED_BY_THIS_DISC_TYPE",
                "DISC_REC_SPEED_COUNT=0", "UNIQUE_DISC_ID=CD-R:97m24s01f-79m59s74f"});
    ASSERT_EQ(Post(server, bd), "SUBMIT_STATUS=PASS\n");
    ASSERT_EQ(Post(server, cd), "SUBMIT_STATUS=PASS\n");
    EXPECT_EQ(server.StoredSubmissions(), 2);

    const auto result = server.Client().Get("/scriptname.php");
    ASSERT_TRUE(result);
    for (const char* shown : {
             ">BD-R:VERBAT-IMe-000</a>",
             "<td>BD-R</td>",
             ">CD-R:97m24s01f-79m59s74f</a>",
             "<td>CD-R</td>",
         })
        EXPECT_NE(result->body.find(shown), std::string::npos) << shown;

    const auto page = server.Client().Get(
        ("/scriptname.php?" + tavrel::protocol::UrlEncodePair("UDI=BD-R:VERBAT-IMe-000") + "&format=json").c_str());
    ASSERT_TRUE(page);
    const auto json = nlohmann::json::parse(page->body);
    ASSERT_EQ(json["submissions"].size(), 1u);
    EXPECT_EQ(json["submissions"][0]["rating"], "GOOD_RATING");
}

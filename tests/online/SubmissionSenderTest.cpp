// SPDX-License-Identifier: GPL-3.0-or-later
// The sending side of a submission against a scripted loopback server: the appended lines, the body
// (the worked example byte for byte), the replies and the submitted-disc list.
#include "support/FakeSettings.h"
#include "support/LoopbackHttpServer.h"
#include "support/OnlineTicks.h"

#include "online/NetworkWebClient.h"
#include "online/SubmissionSender.h"
#include "protocol/Checksum.h"
#include "protocol/FormEncoding.h"
#include "protocol/PostBody.h"
#include "text/Windows1252.h"

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::test;

namespace {

class SubmissionSenderTest : public testing::Test {
protected:
    LogOutput log;
    FakeSettings settings;
    LoopbackHttpServer http;
    QByteArray reply = "SUBMIT_STATUS=PASS";
    std::vector<SubmitOutcome> outcomes;
    std::unique_ptr<SubmissionSender> sender;

    void SetUp() override {
        http.Respond = [this](const HttpRequest&) { return ScriptedReply{200, reply}; };
        sender = Make(http.Base() + "my_php/redirect_post_fast.php");
    }
    std::unique_ptr<SubmissionSender> Make(const std::string& url) {
        auto made =
            std::make_unique<SubmissionSender>(log, settings, url, NetworkWebClient::Factory(), PollDriver::Caller);
        made->DriveLabel = "[TAVREL DVD-RW]";
        made->FirmwareLabel = "[1.00]";
        made->DiscLabel = "[RICOHJPN-R02-003]";
        made->ReplyProcessed = [this](SubmitOutcome outcome) { outcomes.push_back(outcome); };
        return made;
    }
    void Send(const std::vector<std::string>& lines) {
        sender->BuildPostData(lines);
        sender->SendPostData();
        TickUntilIdle(sender->Transport());
    }
};

TEST_F(SubmissionSenderTest, TheWorkedExampleIsPostedByteForByte) {
    const std::vector<std::string> lines = {"TEMPLATE_VERSION=001", "EXTRA_INFO_01=burns fine at 8x",
                                            "USER_RATING=GOOD_RATING"};
    EXPECT_EQ(protocol::BuildDataBlock(lines),
              "TEMPLATE%5FVERSION=001&EXTRA%5FINFO%5F01=burns+fine+at+8x&USER%5FRATING=GOOD%5FRATING");
    EXPECT_EQ(protocol::StringCrc32(protocol::BuildDataBlock(lines)), 0x65FEAA4Eu);
    Send(lines);
    const std::string body = "DATA%5FBLOCK=TEMPLATE%255FVERSION%3D001%26EXTRA%255FINFO%255F01%3Dburns%2Bfine%2Bat%2B"
                             "8x%26USER%255FRATING%3DGOOD%255FRATING&CHECKSUM=65FEAA4E";
    EXPECT_EQ(sender->PostData(), body);
    ASSERT_EQ(http.Received.size(), 1u);
    EXPECT_EQ(http.Received[0].Method, "POST");
    EXPECT_EQ(http.Received[0].Target, "/my_php/redirect_post_fast.php");
    EXPECT_EQ(http.Received[0].Body.toStdString(), body);
    // The server log shows the body between its markers.
    EXPECT_EQ(std::vector<std::string>(sender->ServerMemo().begin(), sender->ServerMemo().begin() + 5),
              (std::vector<std::string>{"*****************************", ">>> START : DATA TO BE POSTED", body,
                                        "<<< END   : DATA TO BE POSTED", "*****************************"}));
}

TEST_F(SubmissionSenderTest, ACrcWithALeadingZeroTravelsWithAPlus) {
    std::vector<std::string> lines;
    for (int n = 0;; ++n) {
        lines = {"TEMPLATE_VERSION=001", "EXTRA_INFO_01=" + std::to_string(n)};
        if (protocol::StringCrc32(protocol::BuildDataBlock(lines)) < 0x10000000u)
            break;
    }
    sender->BuildPostData(lines);
    const std::string& body = sender->PostData();
    const std::string checksum = body.substr(body.find("&CHECKSUM=") + 10);
    ASSERT_EQ(checksum.size(), 8u);
    EXPECT_EQ(checksum[0], '+');
    EXPECT_NE(checksum[checksum.find_first_not_of('+')], '0'); // no leading zero digit is sent
    EXPECT_EQ(std::strtoul(checksum.substr(checksum.find_first_not_of('+')).c_str(), nullptr, 16),
              protocol::StringCrc32(protocol::BuildDataBlock(lines)));
}

TEST_F(SubmissionSenderTest, RemarksReachTheServerIntactThroughBothEncodings) {
    IdentificationRecord record;
    record.AddDataLine("TEMPLATE_VERSION=001");
    const std::string accented = Utf8ToWindows1252("caf\xC3\xA9 & 100%=+ok").value();
    ASSERT_TRUE(sender->AppendExtras(record, accented, "", UserRating::NoRating));
    EXPECT_FALSE(sender->AppendExtras(record, "again", "again", UserRating::Good));
    EXPECT_EQ(record.Lines(), (std::vector<std::string>{"TEMPLATE_VERSION=001", "EXTRA_INFO_COUNT=2",
                                                        "EXTRA_INFO_01=caf\xE9 & 100%=+ok",
                                                        "EXTRA_INFO_02=", "USER_RATING=NO_RATING"}));
    Send(record.Lines());
    ASSERT_EQ(http.Received.size(), 1u);
    const std::string body = http.Received[0].Body.toStdString();
    EXPECT_NE(body.find("caf%25E9"), std::string::npos);
    // Decoding the body once gives the data block; decoding its pairs gives the record lines.
    const protocol::FormPairs outer = protocol::ParseFormPairs(body);
    ASSERT_EQ(outer.pairs.size(), 2u);
    const protocol::FormPairs inner = protocol::ParseFormPairs(outer.pairs[0].value);
    ASSERT_EQ(inner.pairs.size(), record.Lines().size());
    for (std::size_t i = 0; i < inner.pairs.size(); ++i)
        EXPECT_EQ(inner.pairs[i].key + "=" + inner.pairs[i].value, record.Lines()[i]);
}

TEST_F(SubmissionSenderTest, TheReplyDecidesTheOutcome) {
    struct Case {
        const char* name;
        ScriptedReply reply;
        SubmitOutcome outcome;
        std::string statusLine;
    };
    const std::vector<Case> cases = {
        {"pass", {200, "SUBMIT_STATUS=PASS"}, SubmitOutcome::Pass, "SUBMIT_STATUS=PASS"},
        {"fail", {200, "SUBMIT_STATUS=FAIL\r\n"}, SubmitOutcome::Fail, "SUBMIT_STATUS=FAIL"},
        {"reject", {200, "SUBMIT_STATUS=REJECT"}, SubmitOutcome::Reject, "SUBMIT_STATUS=REJECT"},
        {"trailing blanks", {200, "  SUBMIT_STATUS=PASS  \t"}, SubmitOutcome::Pass, "SUBMIT_STATUS=PASS"},
        {"lower case", {200, "submit_status=PASS"}, SubmitOutcome::NoAnswer, "submit_status=PASS"},
        {"two lines, the top wins",
         {200, "SUBMIT_STATUS=REJECT\nSUBMIT_STATUS=PASS\n"},
         SubmitOutcome::Reject,
         "SUBMIT_STATUS=REJECT"},
        {"none", {200, "<html>Internal error</html>"}, SubmitOutcome::NoAnswer, ""},
        {"error status with a body", {500, "SUBMIT_STATUS=FAIL"}, SubmitOutcome::Fail, "SUBMIT_STATUS=FAIL"},
        {"binary", {200, QByteArray("\x00\xff\x01", 3)}, SubmitOutcome::NoAnswer, ""},
    };
    for (const Case& c : cases) {
        settings.Values.clear();
        http.Received.clear();
        http.Respond = [&c](const HttpRequest&) { return c.reply; };
        sender = Make(http.Base() + "my_php/redirect_post_fast.php");
        Send({"TEMPLATE_VERSION=001"});
        EXPECT_EQ(sender->Outcome(), c.outcome) << c.name;
        EXPECT_EQ(sender->StatusLine(), c.statusLine) << c.name;
        EXPECT_EQ(sender->ServerMemo().back(), "*************************************") << c.name;
        EXPECT_EQ(sender->ServerMemo()[sender->ServerMemo().size() - 2], "--> SERVER RESPONSE : " + c.statusLine);
        EXPECT_EQ(sender->Udis().WasUdiSubmitted("[RICOHJPN-R02-003]"), c.outcome == SubmitOutcome::Pass) << c.name;
        EXPECT_EQ(http.Received.size(), 1u) << c.name; // URLs 2 and 3 are never used
    }
}

TEST_F(SubmissionSenderTest, TheServerLogListsTheReplyBottomUp) {
    http.Respond = [](const HttpRequest&) { return ScriptedReply{200, "first\n\nSUBMIT_STATUS=FAIL\nlast"}; };
    Send({"A=1"});
    const auto& memo = sender->ServerMemo();
    const auto start = std::find(memo.begin(), memo.end(), ">>> START : DATA RETURNED FROM SERVER");
    ASSERT_NE(start, memo.end());
    EXPECT_EQ(
        std::vector<std::string>(start + 1, start + 5),
        (std::vector<std::string>{"last", "SUBMIT_STATUS=FAIL", "first", "<<< END   : DATA RETURNED FROM SERVER"}));
    EXPECT_EQ(memo[memo.size() - 3], "ERROR - Server Returned 'FAIL'-Status. Please Try Again Later.");
}

TEST_F(SubmissionSenderTest, NoConnectionIsNoAnswer) {
    sender = Make(LoopbackHttpServer::RefusingBase() + "my_php/redirect_post_fast.php");
    Send({"A=1"});
    EXPECT_EQ(outcomes, std::vector<SubmitOutcome>{SubmitOutcome::NoAnswer});
}

TEST_F(SubmissionSenderTest, AnEmptyBodyIsAPlainGet) {
    sender->SendPostData();
    TickUntilIdle(sender->Transport());
    ASSERT_EQ(http.Received.size(), 1u);
    EXPECT_EQ(http.Received[0].Method, "GET");
    EXPECT_EQ(sender->Outcome(), SubmitOutcome::Pass);
}

TEST(Windows1252, OnlyCharactersTheCodePageCarriesAreAccepted) {
    EXPECT_EQ(Utf8ToWindows1252("plain text"), "plain text");
    EXPECT_EQ(Utf8ToWindows1252("\xE2\x82\xAC \xC3\xA9 \xC5\x92"), "\x80 \xE9 \x8C"); // euro, e acute, OE
    EXPECT_EQ(Utf8ToWindows1252("\xE4\xB8\xAD"), std::nullopt);                       // a CJK character
    EXPECT_EQ(Utf8ToWindows1252("\xF0\x9F\x98\x80"), std::nullopt);                   // an emoji
    EXPECT_EQ(Utf8ToWindows1252("\xC3"), std::nullopt);                               // cut sequence
    EXPECT_EQ(Utf8ToWindows1252("a\nb"), std::nullopt);                               // control character
    EXPECT_FALSE(FitsWindows1252(0x81));
}

} // namespace

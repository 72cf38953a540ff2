// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding submission bodies: round trips, and the status of each kind of malformed body.
#include "protocol/SubmissionDecoder.h"
#include "protocol/Checksum.h"
#include "protocol/FormEncoding.h"
#include "protocol/PostBody.h"

#include <gtest/gtest.h>

using namespace tavrel::protocol;

namespace {

// A body with the given data block (already pair-encoded) and a checksum text as sent.
std::string BodyOf(const std::string& block, const std::string& checksumText) {
    return "DATA%5FBLOCK=" + UrlEncode(block) + "&CHECKSUM=" + UrlEncode(checksumText);
}

std::string GoodBodyOf(const std::string& block) {
    return BodyOf(block, ChecksumText(StringCrc32(block)));
}

} // namespace

TEST(SubmissionDecoder, RoundTripsRecordLines) {
    const std::vector<std::string> lines = {
        "TEMPLATE_VERSION=001",
        "EXTRA_INFO_01=a=b & c %41 + d",
        "EXTRA_INFO_02=caf\xE9 \x80\xFF",
        "EXTRA_INFO_03=",
        "MEDIA_CODE_02=0010 : 00 00 01 41 42 43 44 45  46 47 48 58 30 31 03 00   ...ABCDEFGHX01..",
    };
    const DecodedSubmission decoded = DecodeSubmission(BuildPostBody(lines));
    EXPECT_EQ(decoded.fault, SubmissionFault::None);
    EXPECT_EQ(decoded.recordLines, lines);
}

TEST(SubmissionDecoder, WorkedExampleAndPlusPaddedChecksum) {
    const std::string example =
        "DATA%5FBLOCK=TEMPLATE%255FVERSION%3D001%26EXTRA%255FINFO%255F01%3Dburns%2Bfine%2Bat%2B8x%"
        "26USER%255FRATING%3DGOOD%255FRATING&CHECKSUM=65FEAA4E";
    const DecodedSubmission decoded = DecodeSubmission(example);
    ASSERT_EQ(decoded.fault, SubmissionFault::None);
    EXPECT_EQ(decoded.recordLines, (std::vector<std::string>{"TEMPLATE_VERSION=001", "EXTRA_INFO_01=burns fine at 8x",
                                                             "USER_RATING=GOOD_RATING"}));
    // CRC 00C62DCB travels as ++C62DCB.
    const std::string padded = "DATA%5FBLOCK=TEMPLATE%255FVERSION%3D001%26EXTRA%255FINFO%255F01%3Dtry%2B107"
                               "&CHECKSUM=++C62DCB";
    EXPECT_EQ(DecodeSubmission(padded).fault, SubmissionFault::None);
}

TEST(SubmissionDecoder, MalformedBodies) {
    const std::string block = "TEMPLATE%5FVERSION=001&EXTRA%5FINFO%5F01=try+107"; // CRC 00C62DCB
    struct Row {
        const char* name;
        std::string body;
        SubmissionFault fault;
    };
    const Row rows[] = {
        {"empty body", "", SubmissionFault::MissingDataBlock},
        {"no DATA_BLOCK", "CHECKSUM=65FEAA4E", SubmissionFault::MissingDataBlock},
        {"no CHECKSUM", "DATA%5FBLOCK=A%3D1", SubmissionFault::MissingChecksum},
        {"checksum not hex", "DATA_BLOCK=A%3D1&CHECKSUM=x", SubmissionFault::WrongChecksum},
        {"bad escape in body", "DATA%5FBLOCK=A%3&CHECKSUM=1", SubmissionFault::BadBody},
        {"field without =", "DATA%5FBLOCK&CHECKSUM=1", SubmissionFault::BadBody},
        {"only ampersands", std::string(4096, '&'), SubmissionFault::BadBody},
        {"DATA_BLOCK twice", GoodBodyOf(block) + "&DATA%5FBLOCK=X%3D1", SubmissionFault::DuplicateField},
        {"wrong CRC", BodyOf(block, "00C62DCC"), SubmissionFault::WrongChecksum},
        {"CRC padded with 0 instead of blanks", BodyOf(block, "00C62DCB"), SubmissionFault::WrongChecksum},
        {"CRC in lower case", BodyOf("A=1", "b52f7661"), SubmissionFault::WrongChecksum},
        {"CRC without padding", BodyOf(block, "C62DCB"), SubmissionFault::WrongChecksum},
        {"data block pair without =", GoodBodyOf("A=1&B"), SubmissionFault::BadDataBlock},
        {"data block with bad escape", GoodBodyOf("A=%4"), SubmissionFault::BadDataBlock},
        {"NUL byte in a remark", GoodBodyOf("EXTRA%5FINFO%5F01=a%00b"), SubmissionFault::ControlByte},
        {"line break in a remark", GoodBodyOf("EXTRA%5FINFO%5F01=a%0D%0AUSER%5FRATING=x"),
         SubmissionFault::ControlByte},
        {"DEL byte in a key", GoodBodyOf("A%7F=1"), SubmissionFault::ControlByte},
    };
    for (const Row& row : rows) {
        const DecodedSubmission decoded = DecodeSubmission(row.body);
        EXPECT_EQ(decoded.fault, row.fault) << row.name << ": " << SubmissionFaultText(decoded.fault);
        EXPECT_TRUE(decoded.recordLines.empty()) << row.name;
    }
}

TEST(SubmissionDecoder, IgnoresOtherFieldsAndAcceptsHighBytes) {
    const std::string body = "X=1&" + GoodBodyOf("EXTRA%5FINFO%5F01=%E9%81") + "&Y=%FF";
    const DecodedSubmission decoded = DecodeSubmission(body);
    ASSERT_EQ(decoded.fault, SubmissionFault::None);
    EXPECT_EQ(decoded.recordLines, std::vector<std::string>{"EXTRA_INFO_01=\xE9\x81"});
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The submission body byte for byte, and its checksum text.
#include "protocol/PostBody.h"
#include "protocol/Checksum.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using namespace tavrel::protocol;

namespace {

// The three-line record of the protocol's worked example.
const std::vector<std::string> ExampleRecord = {
    "TEMPLATE_VERSION=001",
    "EXTRA_INFO_01=burns fine at 8x",
    "USER_RATING=GOOD_RATING",
};

} // namespace

TEST(PostBody, WorkedExampleByteForByte) {
    const std::string block = BuildDataBlock(ExampleRecord);
    EXPECT_EQ(block, "TEMPLATE%5FVERSION=001&EXTRA%5FINFO%5F01=burns+fine+at+8x&USER%5FRATING=GOOD%5FRATING");
    EXPECT_EQ(StringCrc32(block), 0x65FEAA4Eu);
    EXPECT_EQ(BuildPostBody(ExampleRecord),
              "DATA%5FBLOCK=TEMPLATE%255FVERSION%3D001%26EXTRA%255FINFO%255F01%3Dburns%2Bfine%2Bat%2B8x%26"
              "USER%255FRATING%3DGOOD%255FRATING&CHECKSUM=65FEAA4E");
}

TEST(PostBody, LeadingZeroDigitsTravelAsPlus) {
    // CRC-32 of "TEMPLATE%5FVERSION=001&EXTRA%5FINFO%5F01=try+22" is 0C6489FE (zlib).
    const std::vector<std::string> oneZero = {"TEMPLATE_VERSION=001", "EXTRA_INFO_01=try 22"};
    EXPECT_EQ(StringCrc32(BuildDataBlock(oneZero)), 0x0C6489FEu);
    const std::string body = BuildPostBody(oneZero);
    EXPECT_EQ(body.substr(body.find("&CHECKSUM=")), "&CHECKSUM=+C6489FE");

    // ... and "...try+107" is 00C62DCB: two leading zero digits, two "+".
    const std::vector<std::string> twoZeros = {"TEMPLATE_VERSION=001", "EXTRA_INFO_01=try 107"};
    const std::string body2 = BuildPostBody(twoZeros);
    EXPECT_EQ(body2.substr(body2.find("&CHECKSUM=")), "&CHECKSUM=++C62DCB");
}

TEST(PostBody, ChecksumTextIsRightAlignedUpperCaseHex) {
    EXPECT_EQ(ChecksumText(0x65FEAA4E), "65FEAA4E");
    EXPECT_EQ(ChecksumText(0x0ABCDEF1), " ABCDEF1");
    EXPECT_EQ(ChecksumText(0), "       0");
    EXPECT_EQ(ChecksumText(0xFFFFFFFF), "FFFFFFFF");
    EXPECT_EQ(StringCrc32(""), 0u);
    EXPECT_EQ(StringCrc32("123456789"), 0xCBF43926u); // the CRC-32 check value
}

TEST(PostBody, SpecialAndHighBytesAreEncodedTwice) {
    // "%" in a remark: %25 in the data block, %2525 in the body; E9h: %E9, then %25E9.
    const std::string body = BuildPostBody({"EXTRA_INFO_01=100% s\xE9r+"});
    EXPECT_EQ(body.substr(0, body.find("&CHECKSUM=")), "DATA%5FBLOCK=EXTRA%255FINFO%255F01%3D100%2525%2Bs%25E9r%252B");
}

TEST(PostBody, EmptyRecordGivesEmptyBlock) {
    EXPECT_EQ(BuildPostBody({}), "DATA%5FBLOCK=&CHECKSUM=+++++++0");
}

// The golden body that the Python client of the protocol is held to as well.
TEST(PostBody, GoldenBodyByteForByte) {
    const std::string folder = std::string(TAVREL_TEST_DATA_DIR) + "/post-body/";
    const auto read = [](const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    const std::string recordText = read(folder + "record.txt");
    ASSERT_FALSE(recordText.empty());
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = recordText.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(recordText.substr(start, end - start));
    EXPECT_EQ(BuildPostBody(lines), read(folder + "body.golden"));
}

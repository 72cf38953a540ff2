// SPDX-License-Identifier: GPL-3.0-or-later
// Form encoding and decoding: the byte rules, pairs, and what a decoder refuses.
#include "protocol/FormEncoding.h"

#include <gtest/gtest.h>

using namespace tavrel::protocol;

TEST(FormEncoding, EncodesByteByByte) {
    struct Row {
        std::string text;
        const char* encoded;
    };
    const Row rows[] = {
        {"AZaz09", "AZaz09"},
        {"a b", "a+b"},
        {"=&_.%+-", "%3D%26%5F%2E%25%2B%2D"},
        {"\xE9", "%E9"},                      // Windows-1252 e acute
        {"\x80\xFF", "%80%FF"},               // the ends of the high range
        {std::string("\0\x7F", 2), "%00%7F"}, // a NUL is encoded, not an end
        {"{0A1B-}", "%7B0A1B%2D%7D"},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(UrlEncode(row.text), row.encoded) << row.encoded;
}

TEST(FormEncoding, PairEncodesKeyAndValueApart) {
    EXPECT_EQ(UrlEncodePair("V=32B2"), "V=32B2");
    EXPECT_EQ(UrlEncodePair("UDI=ABC 1.0"), "UDI=ABC+1%2E0");
    EXPECT_EQ(UrlEncodePair("EXTRA_INFO_01=a=b&c"), "EXTRA%5FINFO%5F01=a%3Db%26c"); // only the first "=" splits
    EXPECT_EQ(UrlEncodePair("KEY="), "KEY=");
    EXPECT_EQ(UrlEncodePair("=value"), "=value");
    EXPECT_EQ(UrlEncodePair("NO EQUALS"), "NO+EQUALS=");
}

TEST(FormEncoding, DecodeReversesEncodeForEveryByte) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    EXPECT_EQ(UrlDecode(UrlEncode(all)), all);
}

TEST(FormEncoding, DecodeAcceptsBothCasesAndRefusesBadEscapes) {
    EXPECT_EQ(UrlDecode("%e9%E9+x"), "\xE9\xE9 x");
    EXPECT_EQ(UrlDecode("a%2"), std::nullopt); // cut short at the end
    EXPECT_EQ(UrlDecode("%"), std::nullopt);
    EXPECT_EQ(UrlDecode("%G0"), std::nullopt);
    EXPECT_EQ(UrlDecode("%0G"), std::nullopt);
    EXPECT_EQ(UrlDecode("%%41"), std::nullopt);
    EXPECT_EQ(UrlDecode("100%"), std::nullopt);
}

TEST(FormEncoding, ParsesFormPairsInOrder) {
    const FormPairs form = ParseFormPairs("B=1&A=x%3Dy+z&C=&=v");
    ASSERT_EQ(form.fault, FormFault::None);
    ASSERT_EQ(form.pairs.size(), 4u);
    EXPECT_EQ(form.pairs[0].key, "B");
    EXPECT_EQ(form.pairs[1].value, "x=y z");
    EXPECT_EQ(form.pairs[2].value, "");
    EXPECT_EQ(form.pairs[3].key, "");
    EXPECT_TRUE(ParseFormPairs("").pairs.empty());
}

TEST(FormEncoding, FormFaults) {
    struct Row {
        const char* form;
        FormFault fault;
    };
    const Row rows[] = {
        {"A", FormFault::PairWithoutEquals},    {"A=1&&B=2", FormFault::PairWithoutEquals}, // an empty field
        {"A=1&", FormFault::PairWithoutEquals}, {"&", FormFault::PairWithoutEquals},
        {"A=%zz", FormFault::BadEscape},        {"%4=1", FormFault::BadEscape},
    };
    for (const Row& row : rows) {
        const FormPairs form = ParseFormPairs(row.form);
        EXPECT_EQ(form.fault, row.fault) << row.form;
        EXPECT_TRUE(form.pairs.empty()) << row.form;
    }
}

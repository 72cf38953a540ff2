// SPDX-License-Identifier: GPL-3.0-or-later
// The one UTF-8 reader, and the two conversions that read UTF-8 through it.
#include "text/Utf8.h"
#include "text/OutsideText.h"
#include "text/Windows1252.h"

#include <gtest/gtest.h>

using namespace tavrel;

namespace {

struct Utf8Row {
    const char* Name;
    std::string Text;
    bool WellFormed;                        // the whole text reads as UTF-8
    std::string Safe;                       // SafeUtf8Text
    std::optional<std::string> Windows1252; // Utf8ToWindows1252
};

const Utf8Row Rows[] = {
    {"plain", "AB", true, "AB", "AB"},
    {"Latin letter", "caf\xc3\xa9", true, "caf\xc3\xa9", "caf\xe9"},
    {"euro sign", "\xe2\x82\xac", true, "\xe2\x82\xac", "\x80"},
    {"lone 81h",
     "A\x81"
     "C",
     false, "A.C", std::nullopt},
    {"lone 9Dh",
     "A\x9d"
     "C",
     false, "A.C", std::nullopt},
    {"overlong A", "\xc1\x81", false, "..", std::nullopt},
    {"overlong zero", "\xc0\x80", false, "..", std::nullopt},
    {"overlong three-byte", "\xe0\x81\x81", false, "...", std::nullopt},
    {"surrogate", "\xed\xa0\x80", false, "...", std::nullopt},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", false, "....", std::nullopt},
    {"cut short", "A\xe2\x82", false, "A..", std::nullopt},
    {"escape",
     "A\x1b"
     "B",
     true, "A.B", std::nullopt},
    {"zero", std::string("A\0B", 3), true, "A.B", std::nullopt},
    {"C1 control U+009B", "\xc2\x9b", true, ".", std::nullopt},
    {"tab in a remark", "A\tB", true, "A.B", "A\tB"},
    {"four-byte character", "\xf0\x9f\x92\xbf", true, "\xf0\x9f\x92\xbf", std::nullopt},
};

bool ReadsWhole(std::string_view text) {
    while (!text.empty()) {
        const std::optional<Utf8Character> character = ReadUtf8(text);
        if (!character)
            return false;
        text.remove_prefix(character->Length);
    }
    return true;
}

} // namespace

TEST(Utf8, EveryReaderAgrees) {
    for (const Utf8Row& row : Rows) {
        EXPECT_EQ(ReadsWhole(row.Text), row.WellFormed) << row.Name;
        EXPECT_EQ(SafeUtf8Text(row.Text), row.Safe) << row.Name;
        EXPECT_EQ(Utf8ToWindows1252(row.Text), row.Windows1252) << row.Name;
    }
}

TEST(Utf8, CodePointsAndLengths) {
    const struct {
        std::string Text;
        char32_t CodePoint;
        std::size_t Length;
    } rows[] = {
        {"A", U'A', 1},
        {"\xc2\x80", U'\x80', 2},
        {"\xdf\xbf", U'\x7ff', 2},
        {"\xe0\xa0\x80", U'\x800', 3},
        {"\xed\x9f\xbf", U'\xd7ff', 3},
        {"\xee\x80\x80", U'\xe000', 3},
        {"\xf0\x90\x80\x80", U'\x10000', 4},
        {"\xf4\x8f\xbf\xbf", U'\x10ffff', 4},
    };
    for (const auto& row : rows) {
        const std::optional<Utf8Character> character = ReadUtf8(row.Text);
        ASSERT_TRUE(character) << row.Text;
        EXPECT_EQ(character->CodePoint, row.CodePoint) << row.Text;
        EXPECT_EQ(character->Length, row.Length) << row.Text;
    }
    EXPECT_FALSE(ReadUtf8(""));
}

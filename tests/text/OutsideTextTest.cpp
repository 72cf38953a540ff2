// SPDX-License-Identifier: GPL-3.0-or-later
// The safe forms of drive and disc texts, and the Windows-1252 table.
#include "text/OutsideText.h"
#include "support/HostileTexts.h"

#include <gtest/gtest.h>

using namespace tavrel;
using namespace tavrel::test;

TEST(OutsideText, RecordAndShownFormsOfEveryPattern) {
    for (const HostileText& row : HostileTexts()) {
        // The zero byte is where the readers of drive and disc texts stop; here it is one more control.
        const std::string text = row.Bytes.substr(0, row.Bytes.find('\0'));
        EXPECT_EQ(LineSafeText(text), row.Record) << row.Name;
        EXPECT_EQ(DisplayText(text), row.Shown) << row.Name;
        EXPECT_FALSE(HasControlOrBadUtf8(DisplayText(text))) << row.Name;
    }
}

TEST(OutsideText, Windows1252Characters) {
    struct Row {
        unsigned char byte;
        const char* shown;
    };
    const Row rows[] = {
        {0x20, " "},
        {0x7E, "~"},
        {0x80, "\xe2\x82\xac"}, // euro sign
        {0x81, "."},
        {0x8A, "\xc5\xa0"}, // S with caron
        {0x8D, "."},
        {0x8F, "."},
        {0x90, "."},
        {0x99, "\xe2\x84\xa2"}, // trade mark sign
        {0x9D, "."},
        {0x9F, "\xc5\xb8"}, // Y with diaeresis
        {0xA0, "\xc2\xa0"}, // no-break space
        {0xB0, "\xc2\xb0"}, // degree sign
        {0xC5, "\xc3\x85"}, // A with ring above
        {0xFF, "\xc3\xbf"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DisplayText(std::string(1, char(row.byte))), row.shown) << int(row.byte);
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_FALSE(HasControlOrBadUtf8(DisplayText(std::string(1, char(byte))))) << byte;
}

TEST(OutsideText, Utf8PrefixCountsCharacters) {
    EXPECT_EQ(Utf8Prefix("ABC", 2), "AB");
    EXPECT_EQ(Utf8Prefix("A\xc3\x85Z", 2), "A\xc3\x85");
    EXPECT_EQ(Utf8Prefix("\xe2\x80\xba\xe2\x80\xba", 1), "\xe2\x80\xba");
    EXPECT_EQ(Utf8Prefix("AB", 50), "AB");
}

TEST(OutsideText, SafeUtf8TextKeepsCharactersAndDropsControls) {
    const std::pair<std::string, std::string> rows[] = {
        {"drive.vendr", "drive.vendr"},
        {"A\x1b[2JB\a", "A.[2JB."},
        {"A\x7f\n\rB", "A...B"},
        {"A\xc2\x9b"
         "2J",
         "A.2J"}, // U+009B, the 8-bit CSI written as UTF-8
        {"A\x9b"
         "2J",
         "A.2J"},                                                         // a lone byte that is no UTF-8
        {"\xc3\x85\xc2\xa0\xe2\x82\xac", "\xc3\x85\xc2\xa0\xe2\x82\xac"}, // letters stay
        {"\xf0\x9f\x92\xbf", "\xf0\x9f\x92\xbf"},
        {"\xc0\x80"
         "A\xe2\x82",
         "..A.."}, // an overlong zero, a character cut short
    };
    for (const auto& [text, safe] : rows) {
        EXPECT_EQ(SafeUtf8Text(text), safe) << text;
        EXPECT_FALSE(HasControlOrBadUtf8(SafeUtf8Text(text))) << text;
    }
}

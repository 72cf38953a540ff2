// SPDX-License-Identifier: GPL-3.0-or-later
// Log lines: outside bytes escaped, query values left out, the journal's priority prefixes.
#include "server/core/LogText.h"

#include <gtest/gtest.h>

using namespace tavrel::server;

TEST(LogText, OutsideBytesAreEscaped) {
    EXPECT_EQ(EscapedForLog("/a b"), "/a b");
    EXPECT_EQ(EscapedForLog(std::string("\x1B[2J\x07\r\n\x7F\xE9\\", 10)), "\\x1B[2J\\x07\\x0D\\x0A\\x7F\\xE9\\\\");
    EXPECT_EQ(EscapedForLog(std::string("\0", 1)), "\\x00");
}

TEST(LogText, PathsKeepQueryKeysWithoutValues) {
    EXPECT_EQ(PathForLog("/scriptname.php", ""), "/scriptname.php");
    EXPECT_EQ(PathForLog("/scriptname.php", "UDI=secret&format=json&flag"), "/scriptname.php?UDI=&format=&flag=");
    EXPECT_EQ(PathForLog("/\x1B", "\x07=1"), "/\\x1B?\\x07=");
    EXPECT_EQ(PathForLog(std::string(300, 'a'), ""), std::string(200, 'a') + "...");
}

TEST(LogText, RequestLinesAndPrefixes) {
    EXPECT_EQ(RequestLogText("127.0.0.1", "GET", "/my_php/process_counters.php", "V=32B2&I=x", 200, 19, 1234),
              "127.0.0.1 GET /my_php/process_counters.php?V=&I= 200 19 B 1.23 ms");
    EXPECT_EQ(LogPrefix(LogLevel::Error, true), "<3>");
    EXPECT_EQ(LogPrefix(LogLevel::Warning, true), "<4>");
    EXPECT_EQ(LogPrefix(LogLevel::Info, true), "<6>");
    EXPECT_EQ(LogPrefix(LogLevel::Info, false), "tavrel-server: ");
    EXPECT_EQ(LogPrefix(LogLevel::Warning, false), "tavrel-server: warning: ");
}

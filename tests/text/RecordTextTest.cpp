// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 record texts shown as UTF-8.
#include "text/RecordText.h"

#include <gtest/gtest.h>

using namespace tavrel::online;

TEST(RecordText, Windows1252ToUtf8) {
    EXPECT_EQ(Windows1252ToUtf8("plain <a>"), "plain <a>");
    EXPECT_EQ(Windows1252ToUtf8("caf\xE9"), "caf\xC3\xA9");                   // E9h: U+00E9
    EXPECT_EQ(Windows1252ToUtf8("\x80"), "\xE2\x82\xAC");                     // 80h: the euro sign U+20AC
    EXPECT_EQ(Windows1252ToUtf8("\x9F\xA0\xFF"), "\xC5\xB8\xC2\xA0\xC3\xBF"); // U+0178, U+00A0, U+00FF
    const std::string replacement = "\xEF\xBF\xBD";                           // U+FFFD for the five undefined bytes
    EXPECT_EQ(Windows1252ToUtf8("\x81\x8D\x8F\x90\x9D"),
              replacement + replacement + replacement + replacement + replacement);
}

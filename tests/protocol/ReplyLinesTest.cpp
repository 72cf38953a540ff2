// SPDX-License-Identifier: GPL-3.0-or-later
// Reply line splitting with every kind of line break.
#include "protocol/ReplyLines.h"

#include <gtest/gtest.h>

using namespace tavrel::protocol;
using Lines = std::vector<std::string>;

TEST(ReplyLines, SplitsAtCrLfLfAndCr) {
    EXPECT_EQ(ParseReplyLines("A=1\r\nB=2\nC=3\rD=4"), (Lines{"A=1", "B=2", "C=3", "D=4"}));
    EXPECT_EQ(ParseReplyLines("A=1\r\n"), (Lines{"A=1"}));
    EXPECT_EQ(ParseReplyLines("\n\nA\n\r\n"), (Lines{"", "", "A", ""}));
    EXPECT_EQ(ParseReplyLines("\n\r"), (Lines{"", ""})); // LF then CR: two breaks, not one CR LF
    EXPECT_EQ(ParseReplyLines("no break"), (Lines{"no break"}));
    EXPECT_TRUE(ParseReplyLines("").empty());
}

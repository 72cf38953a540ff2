// SPDX-License-Identifier: GPL-3.0-or-later
// The execution log's records as bars, and their pages.
#include "online/ExecLogPages.h"

#include <gtest/gtest.h>

using namespace tavrel;

namespace {

TEST(ExecLogRecord, LabelFromCharactersTwoToThreeAndFiveToSixValueFromFourteen) {
    struct Case {
        const char* line;
        const char* label;
        std::int32_t value;
    };
    // Positions counted from 1: "[12-31] abcd 42" has 12 at 2-3, 31 at 5-6 and 42 from 14 on.
    const Case cases[] = {
        {"[12-31] abcd 42", "1231", 42},
        {"[12-31] abcd -7", "1231", -7},
        {"[12-31] abcd 42 ms", "1231", 0},       // the whole stretch must be the number
        {"[12-31] abcd 99999999999", "1231", 0}, // beyond 32 bits
        {"[12-31] abcde", "1231", 0},            // shorter than 14 characters
        {"x", "", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        const ExecLogBar bar = ParseExecLogRecord(c.line);
        EXPECT_EQ(bar.Label(), c.label) << c.line;
        EXPECT_EQ(bar.Value, c.value) << c.line;
    }
}

TEST(ExecLogPages, FortyBarsMakeTwoPagesOfThirtyOneOrOneOfAll) {
    ExecLogPages pages;
    EXPECT_EQ(pages.Caption(), "PHP Exec Graph [Page 0/0]");
    for (int i = 0; i < 40; ++i)
        pages.Add({std::to_string(i), i, i == 0});
    pages.ShowPage(1);
    EXPECT_EQ(pages.Caption(), "PHP Exec Graph [Page 1/2]");
    EXPECT_EQ(pages.PageBars().size(), 31u);
    EXPECT_FALSE(pages.PreviousPage());
    EXPECT_TRUE(pages.NextPage());
    EXPECT_EQ(pages.PageBars().size(), 9u);
    EXPECT_EQ(pages.PageBars().front().Value, 31);
    EXPECT_FALSE(pages.NextPage());
    EXPECT_EQ(pages.Caption(), "PHP Exec Graph [Page 2/2]");
    pages.SetBarsPerPage(0);
    EXPECT_EQ(pages.Caption(), "PHP Exec Graph [Page 1/1]");
    EXPECT_EQ(pages.PageBars().size(), 40u);
    pages.SetBarsPerPage(ExecLogBarsPerPage);
    EXPECT_EQ(pages.PageCount(), 2);
    pages.Clear(); // a new download: the bars' memory goes with them
    EXPECT_EQ(pages.Bars().capacity(), 0u);
    EXPECT_EQ(pages.Caption(), "PHP Exec Graph [Page 0/0]");
}

// The last page keeps the scale of a full page: its 9 bars stand in 31 places, not widened to fill it.
TEST(ExecLogPages, EveryPageHasThePlacesOfAFullPage) {
    struct Case {
        const char* name;
        int bars;
        int perPage;
        int page;
        std::size_t shown;
        int slots;
    };
    const Case cases[] = {
        {"first of two pages", 40, ExecLogBarsPerPage, 1, 31, 31},
        {"last page of 9 bars", 40, ExecLogBarsPerPage, 2, 9, 31},
        {"one short page", 5, ExecLogBarsPerPage, 1, 5, 31},
        {"all on one page", 40, 0, 1, 40, 40},
        {"no bars", 0, ExecLogBarsPerPage, 1, 0, 31},
    };
    for (const Case& c : cases) {
        ExecLogPages pages;
        for (int i = 0; i < c.bars; ++i)
            pages.Add({"ab", i, i == 0});
        pages.SetBarsPerPage(c.perPage);
        pages.ShowPage(c.page);
        EXPECT_EQ(pages.PageBars().size(), c.shown) << c.name;
        EXPECT_EQ(pages.PageSlots(), c.slots) << c.name;
    }
}

} // namespace

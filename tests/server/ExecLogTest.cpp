// Execution log lines and dates.
#include "server/core/ExecLog.h"

#include <gtest/gtest.h>

using namespace tavrel::server;

TEST(ExecLog, LinesCarryMonthDayAndCountAtFixedPlaces) {
    const std::int64_t today = DayOf(1797132300); // 2026-12-13 03:25 UTC
    const std::vector<std::string> lines = ExecLogLines(today, {{today, 57}, {today - 1, 1234567}, {today - 62, 9}});
    ASSERT_EQ(lines.size(), 62u);
    EXPECT_EQ(lines.back(), "[12/13] exec=57");
    EXPECT_EQ(lines[60], "[12/12] exec=1234567");
    EXPECT_EQ(lines.front(), "[10/13] exec=0"); // the 63rd day back is not listed
    for (const std::string& line : lines) {
        EXPECT_EQ(line[0], '[');
        EXPECT_EQ(line[3], '/');
        EXPECT_EQ(line.substr(6, 7), "] exec=");
    }
}

TEST(ExecLog, DaysAndTimes) {
    EXPECT_EQ(DayOf(0), 0);
    EXPECT_EQ(DayOf(86399), 0);
    EXPECT_EQ(DayOf(-1), -1);
    EXPECT_EQ(ExecLogLine(DayOf(951782400), 1), "[02/29] exec=1"); // 2000-02-29
    EXPECT_EQ(UtcTimeText(1797132300), "2026-12-13 03:25 UTC");
    EXPECT_EQ(UtcTimeText(0), "1970-01-01 00:00 UTC");
}

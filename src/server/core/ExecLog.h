// The execution log of the scripts: one line per day, "[MM/DD] exec=N".
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tavrel::server {

// Days are counted from 1970-01-01 (UTC).
std::int64_t DayOf(std::int64_t unixSeconds);

// Number of days the log lists, today included.
inline constexpr int ExecLogDays = 62;

// "[12/13] exec=57": the month at characters 2-3, the day at 5-6, the count from character 14 on.
std::string ExecLogLine(std::int64_t day, std::int64_t executions);

// The lines of the ExecLogDays days up to today, oldest first; days missing from counts show 0.
std::vector<std::string> ExecLogLines(std::int64_t today, const std::map<std::int64_t, std::int64_t>& counts);

// "2026-12-13 03:25 UTC".
std::string UtcTimeText(std::int64_t unixSeconds);

} // namespace tavrel::server

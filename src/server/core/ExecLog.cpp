// Execution log lines and UTC dates.
#include "server/core/ExecLog.h"

#include <chrono>
#include <cstdio>

namespace tavrel::server {

namespace {

std::chrono::year_month_day CivilDate(std::int64_t day) {
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{day}}};
}

} // namespace

std::int64_t DayOf(std::int64_t unixSeconds) {
    // Floor division, so a second before 1970 belongs to the day before.
    return unixSeconds >= 0 ? unixSeconds / 86400 : -((-unixSeconds + 86399) / 86400);
}

std::string ExecLogLine(std::int64_t day, std::int64_t executions) {
    const std::chrono::year_month_day date = CivilDate(day);
    char line[48];
    std::snprintf(line, sizeof line, "[%02u/%02u] exec=%lld", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<long long>(executions));
    return line;
}

std::vector<std::string> ExecLogLines(std::int64_t today, const std::map<std::int64_t, std::int64_t>& counts) {
    std::vector<std::string> lines;
    lines.reserve(ExecLogDays);
    for (std::int64_t day = today - (ExecLogDays - 1); day <= today; ++day) {
        const auto found = counts.find(day);
        lines.push_back(ExecLogLine(day, found == counts.end() ? 0 : found->second));
    }
    return lines;
}

std::string UtcTimeText(std::int64_t unixSeconds) {
    const std::int64_t day = DayOf(unixSeconds);
    const std::int64_t secondOfDay = unixSeconds - day * 86400;
    const std::chrono::year_month_day date = CivilDate(day);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld UTC", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(secondOfDay / 3600), static_cast<long long>(secondOfDay % 3600 / 60));
    return text;
}

} // namespace tavrel::server

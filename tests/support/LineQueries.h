// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Questions the rigs' tests ask of record and log lines.
#include <algorithm>
#include <string>
#include <vector>

namespace tavrel::test {

// The record lines from the first one with `key` on; empty when no line has it.
inline std::vector<std::string> LinesFromKey(const std::vector<std::string>& lines, const std::string& key) {
    const auto first = std::find_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return line.rfind(key + "=", 0) == 0; });
    return std::vector<std::string>(first, lines.end());
}

// How many lines are exactly `text`.
inline int LineCount(const std::vector<std::string>& lines, const std::string& text) {
    return int(std::count(lines.begin(), lines.end(), text));
}

} // namespace tavrel::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Log lines on stderr.
#include "server/ServerLog.h"

#include <cstdio>
#include <cstdlib>

namespace tavrel::server {

void Log(LogLevel level, const std::string& text) {
    static const bool journal = [] {
        const char* stream = std::getenv("JOURNAL_STREAM");
        return stream != nullptr && *stream != '\0';
    }();
    const std::string line = LogPrefix(level, journal) + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace tavrel::server

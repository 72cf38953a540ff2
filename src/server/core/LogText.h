// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the server's log lines: outside bytes made harmless for a terminal or the journal, and the one
// line written per request.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrel::server {

enum class LogLevel { Error, Warning, Info };

// The start of a log line: "<3>", "<4>" or "<6>" (the journal's priority prefix) when journal is true,
// otherwise "tavrel-server: error: ", "tavrel-server: warning: " or "tavrel-server: ".
std::string LogPrefix(LogLevel level, bool journal);

// Printable ASCII kept; a backslash as "\\", every other byte (control bytes, DEL, 80h-FFh) as "\xHH".
std::string EscapedForLog(std::string_view bytes);

// The path with the query's keys but none of its values ("/scriptname.php?UDI=&page="), escaped, at most
// 200 bytes of path and 200 of query kept.
std::string PathForLog(std::string_view path, std::string_view query);

// "127.0.0.1 GET /scriptname.php?UDI= 200 1834 B 0.42 ms" (address, method and path escaped).
std::string RequestLogText(std::string_view address, std::string_view method, std::string_view path,
                           std::string_view query, int status, std::uint64_t bytes, std::int64_t microseconds);

} // namespace tavrel::server

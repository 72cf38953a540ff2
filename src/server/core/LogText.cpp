// SPDX-License-Identifier: GPL-3.0-or-later
// Escaping and formatting of log lines.
#include "server/core/LogText.h"

#include <algorithm>
#include <cstdio>

namespace tavrel::server {

namespace {

constexpr std::size_t MaxLoggedPart = 200;

} // namespace

std::string LogPrefix(LogLevel level, bool journal) {
    switch (level) {
    case LogLevel::Error:
        return journal ? "<3>" : "tavrel-server: error: ";
    case LogLevel::Warning:
        return journal ? "<4>" : "tavrel-server: warning: ";
    case LogLevel::Info:
        break;
    }
    return journal ? "<6>" : "tavrel-server: ";
}

std::string EscapedForLog(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            text += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            text += hex;
        }
    }
    return text;
}

std::string PathForLog(std::string_view path, std::string_view query) {
    std::string text = EscapedForLog(path.substr(0, MaxLoggedPart));
    if (path.size() > MaxLoggedPart)
        text += "...";
    if (query.empty())
        return text;
    std::string keys;
    const std::string_view kept = query.substr(0, MaxLoggedPart);
    std::size_t start = 0;
    while (start <= kept.size()) {
        const std::size_t amp = std::min(kept.find('&', start), kept.size());
        const std::string_view field = kept.substr(start, amp - start);
        if (!keys.empty())
            keys += '&';
        keys += EscapedForLog(field.substr(0, field.find('='))) + "=";
        start = amp + 1;
    }
    text += "?" + keys;
    if (query.size() > MaxLoggedPart)
        text += "...";
    return text;
}

std::string RequestLogText(std::string_view address, std::string_view method, std::string_view path,
                           std::string_view query, int status, std::uint64_t bytes, std::int64_t microseconds) {
    char figures[80];
    std::snprintf(figures, sizeof figures, " %d %llu B %lld.%02lld ms", status, static_cast<unsigned long long>(bytes),
                  static_cast<long long>(microseconds / 1000), static_cast<long long>(microseconds % 1000 / 10));
    return EscapedForLog(address) + " " + EscapedForLog(method.substr(0, 16)) + " " + PathForLog(path, query) + figures;
}

} // namespace tavrel::server

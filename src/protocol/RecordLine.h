// SPDX-License-Identifier: GPL-3.0-or-later
// One KEY=VALUE line of a record or a reply: made from its key, and its value found by its key.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tavrel::protocol {

inline std::string KeyValueLine(std::string_view key, std::string_view value) {
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append(1, '=').append(value);
    return line;
}

// The value of a line "KEY=VALUE" when its key is `key`.
inline std::optional<std::string_view> KeyValueOf(std::string_view line, std::string_view key) {
    if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != '=')
        return std::nullopt;
    return line.substr(key.size() + 1);
}

} // namespace tavrel::protocol

// SPDX-License-Identifier: GPL-3.0-or-later
// Reversible escaping of outside texts for settings key names.
#include "online/SettingsKeyText.h"

#include "text/HexDigits.h"

#include <cstring>

namespace tavrel {

namespace {

bool Plain(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           (c != 0 && std::strchr(" -._[]()+", c) != nullptr);
}

} // namespace

std::string EscapeKeyText(std::string_view text) {
    std::string name;
    name.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (Plain(byte)) {
            name += c;
            continue;
        }
        name += '%';
        name += UpperHexDigits[byte >> 4];
        name += UpperHexDigits[byte & 0x0F];
    }
    return name;
}

std::optional<std::string> UnescapeKeyText(std::string_view name) {
    std::string text;
    text.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '%') {
            text += name[i];
            continue;
        }
        if (i + 2 >= name.size())
            return std::nullopt;
        const int high = HexDigitValue(name[i + 1]);
        const int low = HexDigitValue(name[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        text += char(high * 16 + low);
        i += 2;
    }
    return text;
}

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// Typed text (UTF-8) checked and converted to Windows-1252 bytes.
#include "text/Windows1252.h"

#include "text/CodePage1252.h"

namespace tavrel {

namespace {

std::optional<unsigned char> ByteOf(char32_t codePoint) {
    if (codePoint != '\t' && (codePoint < 0x20 || codePoint == 0x7F))
        return std::nullopt; // control characters are never part of a remark
    return Windows1252Byte(codePoint);
}

// One UTF-8 sequence at `at`; false when it is malformed.
bool NextCodePoint(std::string_view text, std::size_t& at, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || at + std::size_t(extra) >= text.size())
        return false;
    codePoint = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + std::size_t(i)]);
        if ((next & 0xC0) != 0x80)
            return false;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    at += std::size_t(extra) + 1;
    return true;
}

} // namespace

bool FitsWindows1252(char32_t codePoint) {
    return ByteOf(codePoint).has_value();
}

std::optional<std::string> Utf8ToWindows1252(std::string_view utf8) {
    std::string bytes;
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t codePoint = 0;
        if (!NextCodePoint(utf8, at, codePoint))
            return std::nullopt;
        const std::optional<unsigned char> byte = ByteOf(codePoint);
        if (!byte)
            return std::nullopt;
        bytes += char(*byte);
    }
    return bytes;
}

} // namespace tavrel

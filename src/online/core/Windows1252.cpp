// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/core/Windows1252.h"

#include <array>

namespace tavrel {

namespace {

// The characters of bytes 80h-9Fh; 0 where the code page defines none (81h, 8Dh, 8Fh, 90h, 9Dh).
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::optional<unsigned char> ByteOf(char32_t codePoint) {
    if (codePoint == '\t' || (codePoint >= 0x20 && codePoint < 0x7F) || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<unsigned char>(codePoint);
    for (std::size_t i = 0; i < HighControls.size(); ++i)
        if (HighControls[i] != 0 && HighControls[i] == codePoint)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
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

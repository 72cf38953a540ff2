// SPDX-License-Identifier: GPL-3.0-or-later
// The two safe forms of outside text, and the one Windows-1252 to UTF-8 table.
#include "drivelib/OutsideText.h"

#include <array>
#include <cstdint>

namespace tavrel {

namespace {

// Unicode code points of Windows-1252 bytes 80h-9Fh; 0 where the code page assigns nothing. Bytes
// A0h-FFh are the code points of the same number.
constexpr std::array<std::uint16_t, 32> Windows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80h-87h
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 88h-8Fh
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90h-97h
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 98h-9Fh
};

std::uint32_t CodePointOf(unsigned char byte) {
    if (IsControlByte(byte))
        return 0;
    if (byte < 0x80)
        return byte;
    if (byte < 0xA0)
        return Windows1252High[byte - 0x80];
    return byte;
}

void AppendUtf8(std::string& text, std::uint32_t code) {
    if (code < 0x80) {
        text += char(code);
    } else if (code < 0x800) {
        text += char(0xC0 | (code >> 6));
        text += char(0x80 | (code & 0x3F));
    } else {
        text += char(0xE0 | (code >> 12));
        text += char(0x80 | ((code >> 6) & 0x3F));
        text += char(0x80 | (code & 0x3F));
    }
}

// The length of the UTF-8 character at the start of `text`, or 0 when it does not start with one
// (a stray continuation byte, an overlong form, a character cut short).
std::size_t Utf8CharacterLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F))
        return 0; // overlong, or beyond U+10FFFF
    return length;
}

} // namespace

std::string LineSafeText(std::string_view bytes) {
    std::string text(bytes);
    for (char& c : text)
        if (IsControlByte(static_cast<unsigned char>(c)))
            c = ControlStandIn;
    return text;
}

std::string DisplayText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const std::uint32_t code = CodePointOf(static_cast<unsigned char>(c));
        if (code == 0)
            text += ControlStandIn;
        else
            AppendUtf8(text, code);
    }
    return text;
}

std::string SafeUtf8Text(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = Utf8CharacterLength(text);
        const bool c1Control = length == 2 && text[0] == '\xC2' && static_cast<unsigned char>(text[1]) < 0xA0;
        if (length == 0 || c1Control || (length == 1 && IsControlByte(static_cast<unsigned char>(text[0]))))
            safe += ControlStandIn;
        else
            safe.append(text.substr(0, length));
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return safe;
}

std::string Utf8Prefix(std::string_view text, std::size_t characters) {
    std::size_t end = 0;
    for (std::size_t count = 0; end < text.size() && count < characters; ++count) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end; // continuation bytes belong to the character before
    }
    return std::string(text.substr(0, end));
}

} // namespace tavrel

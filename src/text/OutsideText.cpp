// SPDX-License-Identifier: GPL-3.0-or-later
// The two safe forms of outside text.
#include "text/OutsideText.h"

#include "text/CodePage1252.h"

#include <cstdint>

namespace tavrel {

namespace {

std::uint32_t CodePointOf(unsigned char byte) {
    return IsControlByte(byte) ? 0 : Windows1252CodePoint(byte);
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

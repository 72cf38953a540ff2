// SPDX-License-Identifier: GPL-3.0-or-later
// The safe forms of outside text: the record's and the shown one, and safe UTF-8 from outside.
#include "text/OutsideText.h"

#include "text/CodePage1252.h"
#include "text/Utf8.h"

#include <cstdint>

namespace tavrel {

namespace {

std::uint32_t CodePointOf(unsigned char byte) {
    return IsControlByte(byte) ? 0 : Windows1252CodePoint(byte);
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
        const std::optional<Utf8Character> character = ReadUtf8(text);
        const std::size_t length = character ? character->Length : 1;
        const bool control = !character || character->CodePoint < 0x20 || character->CodePoint == 0x7F ||
                             (character->CodePoint >= 0x80 && character->CodePoint < 0xA0);
        if (control)
            safe += ControlStandIn;
        else
            safe.append(text.substr(0, length));
        text.remove_prefix(length);
    }
    return safe;
}

std::string Utf8Prefix(std::string_view text, std::size_t characters) {
    std::size_t end = 0;
    for (std::size_t count = 0; end < text.size() && count < characters; ++count) {
        const std::optional<Utf8Character> character = ReadUtf8(text.substr(end));
        end += character ? character->Length : 1; // a byte that starts no character counts as one
    }
    return std::string(text.substr(0, end));
}

} // namespace tavrel

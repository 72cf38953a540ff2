// SPDX-License-Identifier: GPL-3.0-or-later
// Typed text (UTF-8) checked and converted to Windows-1252 bytes.
#include "text/Windows1252.h"

#include "text/CodePage1252.h"
#include "text/Utf8.h"

namespace tavrel {

namespace {

std::optional<unsigned char> ByteOf(char32_t codePoint) {
    if (codePoint != '\t' && (codePoint < 0x20 || codePoint == 0x7F))
        return std::nullopt; // control characters are never part of a remark
    return Windows1252Byte(codePoint);
}

} // namespace

bool FitsWindows1252(char32_t codePoint) {
    return ByteOf(codePoint).has_value();
}

std::optional<std::string> Utf8ToWindows1252(std::string_view utf8) {
    std::string bytes;
    while (!utf8.empty()) {
        const std::optional<Utf8Character> character = ReadUtf8(utf8);
        if (!character)
            return std::nullopt;
        const std::optional<unsigned char> byte = ByteOf(character->CodePoint);
        if (!byte)
            return std::nullopt;
        bytes += char(*byte);
        utf8.remove_prefix(character->Length);
    }
    return bytes;
}

} // namespace tavrel

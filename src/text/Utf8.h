// SPDX-License-Identifier: GPL-3.0-or-later
// The one UTF-8 reader of the program: strict, so that every text is read the same way everywhere.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace tavrel {

struct Utf8Character {
    char32_t CodePoint;
    std::size_t Length; // bytes, 1 to 4
};

// The character at the start of `text`; nothing when it does not start with a well-formed one: a stray
// continuation byte, an overlong form (C0h, C1h, E0h 80h-9Fh, F0h 80h-8Fh), a surrogate (EDh A0h-BFh),
// a code point beyond U+10FFFF, a character cut short, or an empty text.
std::optional<Utf8Character> ReadUtf8(std::string_view text);

} // namespace tavrel

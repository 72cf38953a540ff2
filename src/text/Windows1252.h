// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text typed by the user (UTF-8) as the Windows-1252 bytes the media database expects.
#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// True when the code point has a byte in Windows-1252 (the five bytes that code page leaves undefined
// carry nothing, and no control character other than tab is accepted).
bool FitsWindows1252(char32_t codePoint);

// The UTF-8 text as Windows-1252 bytes; empty when the text is not valid UTF-8 or holds a character
// that code page cannot carry, so nothing is ever silently changed.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8);

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows-1252 code page of drive and disc texts: its one byte-to-character table, both ways.
#pragma once
#include <optional>
#include <string>

namespace tavrel {

// The Unicode character of one Windows-1252 byte; 0 for the five bytes the code page leaves unassigned
// (81h, 8Dh, 8Fh, 90h, 9Dh). Bytes below 80h and from A0h on are the characters of the same number.
char32_t Windows1252CodePoint(unsigned char byte);

// The Windows-1252 byte of a character, if the code page has one.
std::optional<unsigned char> Windows1252Byte(char32_t codePoint);

// Appends one character (below U+10000) to a UTF-8 text.
void AppendUtf8(std::string& text, char32_t codePoint);

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// Texts from drives and discs (INQUIRY texts, disc IDs: Windows-1252 bytes) made safe to store and show.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tavrel {

// What a control byte of an outside text becomes, wherever the text goes.
constexpr char ControlStandIn = '.';

// 00h-1Fh and 7Fh: bytes that would break a line, move a cursor or talk to a terminal.
constexpr bool IsControlByte(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// The form for the record and the log lines: each control byte as "."; bytes 80h-FFh stay the bytes
// they are (the submission encodes them).
std::string LineSafeText(std::string_view bytes);

// The shown form (window, report, JSON, terminal), in UTF-8: each control byte as ".", bytes 80h-FFh
// as their Windows-1252 characters; the five bytes the code page leaves unassigned (81h, 8Dh, 8Fh,
// 90h, 9Dh) as "." too, so that no C1 control can come out of it.
std::string DisplayText(std::string_view bytes);

// A UTF-8 text from outside (a profile's own keys) in a form fit for a terminal or a log: each control
// byte, each C1 control (U+0080-U+009F) and each byte that is not part of a UTF-8 character as ".".
std::string SafeUtf8Text(std::string_view text);

// The first `characters` characters of a UTF-8 text, never cut inside a character.
std::string Utf8Prefix(std::string_view text, std::size_t characters);

} // namespace tavrel

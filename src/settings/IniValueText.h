// SPDX-License-Identifier: GPL-3.0-or-later
// The values of QSettings' INI text (Qt 6): escaping, reading, and which values QSettings reads as QString.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

// A value as QSettings reads it from the text, before it decides the value's type: one text, or a list
// of texts when the value had commas outside quotes. Texts are UTF-16, as in QString.
struct IniValue {
    std::vector<std::u16string> Texts;
    bool IsList = false;
};

// A value's text in the file: C-like escapes, UTF-8, in quotes when it has ';', ',' or '=' or starts or
// ends with a space.
std::string EscapedValue(const IniValue& value);
IniValue UnescapedValue(std::string_view escaped);

// How QSettings stores a QString: a text with NUL as "@String(...)", a text starting with '@' as "@@...".
IniValue TextValue(std::u16string_view text);
// The text QSettings reads as a QString from the value, or nothing when it reads another type: lists,
// "@ByteArray(...)", "@Variant(...)" and "@DateTime(...)" unless they stream a QString (by its type id;
// a type streamed by its name counts as another), "@Rect/@Size/@Point(...)" with their number of
// fields, "@Invalid()".
std::optional<std::u16string> ValueAsText(const IniValue& value);

// The value of a hexadecimal digit, -1 for any other character.
int HexDigitValue(char32_t ch);

} // namespace tavrel

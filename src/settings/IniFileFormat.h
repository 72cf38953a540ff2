// SPDX-License-Identifier: GPL-3.0-or-later
// The INI text of QSettings (Qt 6): sections, key and value escaping, reading and writing whole files.
#pragma once
#include <map>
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

// Every value of a file under its full key ("group/name"; keys of [General] have no group), in the order
// QSettings keeps them: by UTF-16 code units, case-sensitive.
using IniEntries = std::map<std::u16string, IniValue>;

// The entries of a file's text. Never fails: what QSettings skips (lines without '=', comments) is
// skipped, and of a key given twice the last value counts.
IniEntries ParseIniText(std::string_view text);
// The text QSettings writes for the entries: [General] first, then the sections by name, the keys of
// each by name.
std::string WriteIniText(const IniEntries& entries);

// A key as QSettings accesses it: no "/" at either end, no empty group ("/a//b/" is "a/b").
std::u16string NormalisedKey(std::u16string_view key);
// The key's text in the file: '/' is '\', letters, digits, '_', '-' and '.' stay, others are %XX or %UXXXX.
std::string EscapedKey(std::u16string_view key);
std::u16string UnescapedKey(std::string_view escaped);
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

} // namespace tavrel

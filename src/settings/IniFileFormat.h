// SPDX-License-Identifier: GPL-3.0-or-later
// The INI files of QSettings (Qt 6): sections, key escaping, reading and writing whole files.
#pragma once
#include "settings/IniValueText.h"

#include <map>
#include <string>
#include <string_view>

namespace tavrel {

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

} // namespace tavrel

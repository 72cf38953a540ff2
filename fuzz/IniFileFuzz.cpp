// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the reader of QSettings' INI text and checks that what it read is written
// back so that it reads the same: every key and value survives a write and a second read, except the
// spellings QSettings itself cannot keep (a key starting with '/', which becomes the key without it,
// and the key it then meets; a group named "general" in another
// case, a name in a group ending in an odd number of '/' (written as "\\=", read as an escaped '='), a
// lone surrogate, a byte order mark inside a value).
#include "settings/IniFileFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool KeptOnRewrite(const tavrel::IniEntries& entries, const std::u16string& key, const tavrel::IniValue& value) {
    if ((!key.empty() && key.front() == u'/') || entries.count(u"/" + key) != 0)
        return false;
    const std::size_t slash = key.find(u'/');
    std::size_t trailingSlashes = 0;
    while (slash != std::u16string::npos && trailingSlashes < key.size() - slash - 1 &&
           key[key.size() - 1 - trailingSlashes] == u'/')
        ++trailingSlashes;
    if (trailingSlashes % 2 == 1)
        return false;
    if (slash != std::u16string::npos && slash == 7 && key.compare(0, 7, u"General") != 0) {
        bool general = true;
        for (std::size_t i = 0; i < 7; ++i)
            general = general && (key[i] | 0x20) == u"general"[i];
        if (general)
            return false;
    }
    for (const std::u16string& text : value.Texts)
        for (const char16_t ch : text)
            if ((ch >= 0xD800 && ch <= 0xDFFF) || ch == 0xFEFF)
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tavrel::IniEntries entries = tavrel::ParseIniText(text);
    const tavrel::IniEntries again = tavrel::ParseIniText(tavrel::WriteIniText(entries));
    for (const auto& [key, value] : entries) {
        (void)tavrel::ValueAsText(value);
        if (!KeptOnRewrite(entries, key, value))
            continue;
        const auto found = again.find(key);
        if (found == again.end() || found->second.Texts != value.Texts || found->second.IsList != value.IsList)
            std::abort();
    }
    return 0;
}

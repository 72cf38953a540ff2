// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing of stored setting texts by the rules of the settings table.
#include "settings/SettingsTable.h"

#include <charconv>
#include <cstring>

namespace tavrel {

namespace {

template <typename Number> std::optional<Number> ParseNumber(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    Number value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::int32_t> ParseSettingNumber(const std::string& text) {
    return ParseNumber<std::int32_t>(text);
}

std::optional<std::int64_t> ParseSettingNumber64(const std::string& text) {
    return ParseNumber<std::int64_t>(text);
}

const SettingKey* FindSettingKey(const std::string& name) {
    for (const SettingKey& key : SettingKeys)
        if (name == key.Name)
            return &key;
    return nullptr;
}

std::string SettingValues::Stored(const std::string& name) const {
    const auto it = texts_.find(name);
    return it == texts_.end() ? std::string() : it->second;
}

bool SettingValues::IsOn(const std::string& name) const {
    const SettingKey* key = FindSettingKey(name);
    const std::string text = Stored(name);
    if (!key)
        return false;
    switch (key->Parse) {
    case SettingParse::YesIsOn:
        return text == "YES";
    case SettingParse::NoIsOff:
        return text != "NO";
    case SettingParse::NotZero:
    case SettingParse::Number32:
    case SettingParse::Number64:
        return Number(name) != 0;
    case SettingParse::Text:
        break;
    }
    return !text.empty();
}

std::int64_t SettingValues::Number(const std::string& name) const {
    const SettingKey* key = FindSettingKey(name);
    if (!key)
        return 0;
    const bool wide = key->Parse == SettingParse::Number64;
    const auto parse = [wide](const std::string& text) -> std::optional<std::int64_t> {
        if (wide)
            return ParseSettingNumber64(text);
        if (const auto value = ParseSettingNumber(text))
            return *value;
        return std::nullopt;
    };
    return parse(Stored(name)).value_or(parse(key->Default).value_or(0));
}

std::string SettingValues::Text(const std::string& name) const {
    const SettingKey* key = FindSettingKey(name);
    const auto it = texts_.find(name);
    if (it != texts_.end() && !it->second.empty())
        return it->second;
    return key ? key->Default : std::string();
}

} // namespace tavrel

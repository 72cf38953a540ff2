// SPDX-License-Identifier: GPL-3.0-or-later
// QSettings' INI files, step by step as Qt 6 reads and writes them: lines, sections and keys.
#include "settings/IniFileFormat.h"

#include "settings/Utf16Text.h"

#include <cstdint>

namespace tavrel {

namespace {

constexpr std::size_t NoPosition = std::string_view::npos;

// The bytes the line reader stops at (Special) and skips before a line (Space).
bool IsLineSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}
bool IsLineSpecial(char ch) {
    return ch == '\n' || ch == '\r' || ch == '"' || ch == ';' || ch == '=' || ch == '\\';
}
bool IsAsciiSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = (text[i] >= 'A' && text[i] <= 'Z') ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (ch != lower[i])
            return false;
    }
    return true;
}

// One logical line from `dataPos`: where it starts, its length and its first '=' outside quotes
// (NoPosition: none). Quotes and backslashes carry a line over a line break; a ';' at the start of a
// line makes it a comment and ends it elsewhere. False at the end of the data.
bool ReadIniLine(std::string_view data, std::size_t& dataPos, std::size_t& lineStart, std::size_t& lineLength,
                 std::size_t& equalsPos) {
    const std::size_t dataLength = data.size();
    bool inQuotes = false;
    equalsPos = NoPosition;
    lineStart = dataPos;
    while (lineStart < dataLength && IsLineSpace(data[lineStart]))
        ++lineStart;
    std::size_t i = lineStart;
    bool lineEnded = false;
    while (i < dataLength && !lineEnded) {
        char ch = data[i];
        while (!IsLineSpecial(ch)) {
            if (++i == dataLength)
                break;
            ch = data[i];
        }
        if (i == dataLength)
            break;
        ++i;
        if (ch == '=') {
            if (!inQuotes && equalsPos == NoPosition)
                equalsPos = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == lineStart + 1) {
                ++lineStart;
            } else if (!inQuotes) {
                --i;
                lineEnded = true;
            }
        } else if (ch == '\\') {
            if (i < dataLength) {
                const char escaped = data[i++];
                if (i < dataLength) {
                    const char next = data[i];
                    // "\n\r" and "\r\n" after a backslash are one line break
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else { // ';'
            if (i == lineStart + 1) {
                while (i < dataLength && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < dataLength && IsLineSpace(data[i]))
                    ++i;
                lineStart = i;
            } else if (!inQuotes) {
                --i;
                lineEnded = true;
            }
        }
    }
    dataPos = i;
    lineLength = i - lineStart;
    return lineLength > 0;
}

// QStringView::toUShort(&ok, 16) of the two or four characters after a '%' in a key: blanks around,
// a '+' and a "0x" are accepted.
bool ParseKeyEscapeDigits(std::u16string_view digits, char16_t& value) {
    const auto isSpace = [](char16_t ch) {
        return ch == ' ' || (ch >= '\t' && ch <= '\r') || ch == 0x85 || ch == 0xA0 || ch == 0x1680 ||
               (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F ||
               ch == 0x3000;
    };
    while (!digits.empty() && isSpace(digits.front()))
        digits.remove_prefix(1);
    while (!digits.empty() && isSpace(digits.back()))
        digits.remove_suffix(1);
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    if (digits.empty())
        return false;
    std::uint32_t number = 0;
    for (char16_t ch : digits) {
        const int digit = HexDigitValue(ch);
        if (digit < 0)
            return false;
        number = number * 16 + static_cast<std::uint32_t>(digit);
    }
    if (number > 0xFFFF)
        return false;
    value = static_cast<char16_t>(number);
    return true;
}

void ParseSection(const std::u16string& section, std::string_view data, IniEntries& entries) {
    std::size_t dataPos = 0;
    std::size_t lineStart = 0;
    std::size_t lineLength = 0;
    std::size_t equalsPos = NoPosition;
    while (ReadIniLine(data, dataPos, lineStart, lineLength, equalsPos)) {
        if (equalsPos == NoPosition)
            continue; // a comment, or a line QSettings cannot read
        const std::string_view line = data.substr(lineStart, lineLength);
        const std::size_t equals = equalsPos - lineStart;
        entries.insert_or_assign(section + UnescapedKey(Trimmed(line.substr(0, equals))),
                                 UnescapedValue(line.substr(equals + 1)));
    }
}

// The [%General] spelling of a section named "General", given as Latin-1.
std::u16string Latin1(std::string_view text) {
    std::u16string result;
    for (char ch : text)
        result += static_cast<char16_t>(static_cast<unsigned char>(ch));
    return result;
}

} // namespace

IniEntries ParseIniText(std::string_view data) {
    if (data.substr(0, 3) == "\xEF\xBB\xBF")
        data.remove_prefix(3);
    // The text of each section (same-named sections joined), read section by section in name order,
    // so that of two spellings of one key the later section's value counts, as in QSettings.
    std::map<std::u16string, std::string> sections;
    std::u16string currentSection;
    std::size_t currentSectionStart = 0;
    std::size_t dataPos = 0;
    std::size_t lineStart = 0;
    std::size_t lineLength = 0;
    std::size_t equalsPos = NoPosition;
    const auto flushSection = [&](std::size_t end) {
        std::string& text = sections[currentSection];
        if (!text.empty())
            text += '\n';
        text.append(data.substr(currentSectionStart, end - currentSectionStart));
    };
    while (ReadIniLine(data, dataPos, lineStart, lineLength, equalsPos)) {
        const std::string_view line = data.substr(lineStart, lineLength);
        if (line.front() != '[')
            continue;
        flushSection(lineStart);
        std::size_t close = line.find(']');
        if (close == NoPosition)
            close = line.size();
        const std::string_view name = Trimmed(line.substr(1, close - 1));
        currentSection.clear();
        if (!EqualsIgnoringAsciiCase(name, "general")) {
            currentSection = EqualsIgnoringAsciiCase(name, "%general") ? Latin1(name.substr(1)) : UnescapedKey(name);
            currentSection += u'/';
        }
        currentSectionStart = dataPos;
    }
    flushSection(data.size());

    IniEntries entries;
    for (const auto& [section, text] : sections)
        ParseSection(section, text, entries);
    return entries;
}

std::string WriteIniText(const IniEntries& entries) {
    std::map<std::u16string, std::map<std::u16string, const IniValue*>> sections;
    for (const auto& [key, value] : entries) {
        const std::size_t slash = key.find(u'/');
        if (slash == std::u16string::npos)
            sections[std::u16string()][key] = &value;
        else
            sections[key.substr(0, slash)][key.substr(slash + 1)] = &value;
    }
    std::string text;
    bool first = true;
    for (const auto& [section, values] : sections) {
        std::string header = EscapedKey(section);
        if (header.empty())
            header = "[General]";
        else if (EqualsIgnoringAsciiCase(header, "general"))
            header = "[%General]";
        else
            header = "[" + header + "]";
        if (!first)
            text += '\n';
        first = false;
        text += header;
        text += '\n';
        for (const auto& [key, value] : values) {
            text += EscapedKey(key);
            text += '=';
            text += EscapedValue(*value);
            text += '\n';
        }
    }
    return text;
}

std::u16string NormalisedKey(std::u16string_view key) {
    std::u16string result;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '/' && (result.empty() || result.back() == '/'))
            continue;
        result += key[i];
    }
    if (!result.empty() && result.back() == '/')
        result.pop_back();
    return result;
}

std::string EscapedKey(std::u16string_view key) {
    std::string escaped;
    escaped.reserve(key.size() * 3 / 2);
    for (const char16_t ch : key) {
        if (ch == '/') {
            escaped += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                   ch == '-' || ch == '.') {
            escaped += static_cast<char>(ch);
        } else {
            static constexpr char Digits[] = "0123456789ABCDEF";
            escaped += ch <= 0xFF ? "%" : "%U";
            for (int shift = ch <= 0xFF ? 4 : 12; shift >= 0; shift -= 4)
                escaped += Digits[(ch >> shift) & 0xF];
        }
    }
    return escaped;
}

std::u16string UnescapedKey(std::string_view escaped) {
    const std::u16string decoded = Utf16FromUtf8(escaped);
    std::u16string key;
    key.reserve(decoded.size());
    std::size_t i = 0;
    while (i < decoded.size()) {
        const char16_t ch = decoded[i];
        if (ch == '\\') {
            key += u'/';
            ++i;
            continue;
        }
        if (ch != '%' || i == decoded.size() - 1) {
            key += ch;
            ++i;
            continue;
        }
        std::size_t digitCount = 2;
        std::size_t firstDigit = i + 1;
        if (decoded[i + 1] == 'U') {
            ++firstDigit;
            digitCount = 4;
        }
        char16_t value = 0;
        if (firstDigit + digitCount > decoded.size() ||
            !ParseKeyEscapeDigits(std::u16string_view(decoded).substr(firstDigit, digitCount), value)) {
            key += u'%';
            ++i;
            continue;
        }
        key += value;
        i = firstDigit + digitCount;
    }
    return key;
}

} // namespace tavrel

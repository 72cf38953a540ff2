// SPDX-License-Identifier: GPL-3.0-or-later
// QSettings' INI text, step by step as Qt 6 reads and writes it: lines, sections, keys and values.
#include "settings/IniFileFormat.h"

#include "settings/Utf16Text.h"

#include <algorithm>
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

int HexDigitValue(char32_t ch) {
    if (ch >= '0' && ch <= '9')
        return static_cast<int>(ch - '0');
    if (ch >= 'a' && ch <= 'f')
        return static_cast<int>(ch - 'a' + 10);
    if (ch >= 'A' && ch <= 'F')
        return static_cast<int>(ch - 'A' + 10);
    return -1;
}
int OctDigitValue(char ch) {
    return (ch >= '0' && ch <= '7') ? ch - '0' : -1;
}

void AppendHex(std::string& out, std::uint32_t value) {
    static constexpr char Digits[] = "0123456789abcdef";
    char reversed[8];
    int count = 0;
    do {
        reversed[count++] = Digits[value % 16];
        value /= 16;
    } while (value != 0);
    while (count > 0)
        out += reversed[--count];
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

void AppendEscapedText(std::u16string_view text, std::string& out) {
    const auto startsWith = [&](std::u16string_view prefix) { return text.substr(0, prefix.size()) == prefix; };
    // Byte arrays and streamed variants keep each character as one byte; everything else is UTF-8.
    const bool utf8 = !(startsWith(u"@ByteArray(") || startsWith(u"@Variant(") || startsWith(u"@DateTime("));
    const std::size_t start = out.size();
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        if (escapeNextIfDigit && HexDigitValue(ch) >= 0) {
            out += "\\x";
            AppendHex(out, ch);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case 0:
            out += "\\0";
            escapeNextIfDigit = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += static_cast<char>(ch);
            break;
        default:
            if (ch <= 0x1F || (ch >= 0x7F && !utf8)) {
                out += "\\x";
                AppendHex(out, ch);
                escapeNextIfDigit = true;
            } else if (utf8) {
                const bool pair = ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                                  text[i + 1] <= 0xDFFF;
                out += Utf8FromUtf16(text.substr(i, pair ? 2 : 1));
                if (pair)
                    ++i;
            } else {
                out += static_cast<char>(ch);
            }
        }
    }
    if (needsQuotes || (start < out.size() && (out[start] == ' ' || out.back() == ' '))) {
        out.insert(start, 1, '"');
        out += '"';
    }
}

// The value's text as it goes from escapes to characters: the line's UTF-8 decoded in the pieces
// between escapes, quotes and commas by one decoder, as QSettings decodes it.
class ValueReader {
public:
    explicit ValueReader(std::string_view text) : text_(text) {}

    IniValue Read() {
        State state = State::SkipSpaces;
        while (state != State::End) {
            switch (state) {
            case State::SkipSpaces:
                while (i_ < text_.size() && (text_[i_] == ' ' || text_[i_] == '\t'))
                    ++i_;
                state = State::Normal;
                break;
            case State::Normal:
                state = ReadNormal();
                break;
            case State::HexEscape:
                state = ReadNumberEscape(4, [](char ch) { return HexDigitValue(static_cast<unsigned char>(ch)); });
                break;
            case State::OctEscape:
                state = ReadNumberEscape(3, OctDigitValue);
                break;
            case State::End:
                break;
            }
        }
        IniValue value;
        value.IsList = isList_;
        if (isList_)
            list_.push_back(std::move(current_));
        else
            list_.assign(1, std::move(current_));
        value.Texts = std::move(list_);
        return value;
    }

private:
    enum class State { SkipSpaces, Normal, HexEscape, OctEscape, End };

    template <typename DigitValue> State ReadNumberEscape(int bitsPerDigit, DigitValue digitValue) {
        if (i_ >= text_.size()) {
            current_ += static_cast<char16_t>(escapeValue_);
            return State::End;
        }
        const int digit = digitValue(text_[i_]);
        if (digit < 0) {
            current_ += static_cast<char16_t>(escapeValue_);
            return State::Normal;
        }
        escapeValue_ = static_cast<std::uint16_t>((escapeValue_ << bitsPerDigit) + digit);
        ++i_;
        return bitsPerDigit == 4 ? State::HexEscape : State::OctEscape;
    }

    State ReadNormal() {
        std::size_t chopLimit = current_.size();
        while (i_ < text_.size()) {
            const char ch = text_[i_];
            if (ch == '\\') {
                if (++i_ >= text_.size())
                    return State::End;
                const char escaped = text_[i_++];
                if (const char16_t named = NamedEscape(escaped); named != 0) {
                    current_ += named;
                    return State::Normal;
                }
                if (escaped == 'x') {
                    escapeValue_ = 0;
                    if (i_ >= text_.size())
                        return State::End;
                    if (HexDigitValue(static_cast<unsigned char>(text_[i_])) >= 0)
                        return State::HexEscape;
                } else if (OctDigitValue(escaped) >= 0) {
                    escapeValue_ = static_cast<std::uint16_t>(OctDigitValue(escaped));
                    return State::OctEscape;
                } else if (escaped == '\n' || escaped == '\r') {
                    if (i_ < text_.size()) {
                        const char next = text_[i_];
                        if ((next == '\n' || next == '\r') && next != escaped)
                            ++i_;
                    }
                } // any other escaped character is dropped
                chopLimit = current_.size();
            } else if (ch == '"') {
                ++i_;
                currentIsQuoted_ = true;
                inQuotes_ = !inQuotes_;
                if (!inQuotes_)
                    return State::SkipSpaces;
            } else if (ch == ',' && !inQuotes_) {
                if (!currentIsQuoted_)
                    ChopTrailingBlanks(chopLimit);
                if (!isList_) {
                    isList_ = true;
                    list_.clear();
                }
                list_.push_back(std::move(current_));
                current_.clear();
                currentIsQuoted_ = false;
                ++i_;
                return State::SkipSpaces;
            } else {
                std::size_t end = i_ + 1;
                while (end < text_.size() && text_[end] != '\\' && text_[end] != '"' && text_[end] != ',')
                    ++end;
                AppendDecoded(text_.substr(i_, end - i_));
                i_ = end;
            }
        }
        if (!currentIsQuoted_)
            ChopTrailingBlanks(chopLimit);
        return State::End;
    }

    static char16_t NamedEscape(char ch) {
        switch (ch) {
        case 'a':
            return '\a';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'v':
            return '\v';
        case '"':
        case '?':
        case '\'':
        case '\\':
            return static_cast<char16_t>(ch);
        default:
            return 0;
        }
    }

    void ChopTrailingBlanks(std::size_t limit) {
        while (current_.size() > limit && (current_.back() == ' ' || current_.back() == '\t'))
            current_.pop_back();
    }

    void AppendDecoded(std::string_view piece) { decoder_.Append(piece, current_); }

    std::string_view text_;
    std::size_t i_ = 0;
    std::u16string current_;
    std::vector<std::u16string> list_;
    bool isList_ = false;
    bool inQuotes_ = false;
    bool currentIsQuoted_ = false;
    Utf8PieceDecoder decoder_;
    std::uint16_t escapeValue_ = 0;
};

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

// The QString a "@Variant(...)" or "@DateTime(...)" holds when its QDataStream bytes (each character
// of the text after the '(' taken as a Latin-1 byte, '?' beyond) stream a QVariant of type QString
// (id 10): a big-endian 32-bit type id, a null flag byte in the later stream version, a 32-bit byte
// length (0xFFFFFFFF: null) and UTF-16BE. Qt keeps the type even when the string's bytes are cut or
// odd: the text is then empty. Nothing when the type is another (a type given by its name included).
std::optional<std::u16string> StreamedText(std::u16string_view streamed, bool withNullFlag) {
    std::string bytes;
    bytes.reserve(streamed.size());
    for (const char16_t ch : streamed)
        bytes += ch <= 0xFF ? static_cast<char>(ch) : '?';
    std::size_t at = 0;
    const auto readWord = [&](std::uint32_t& word) {
        if (bytes.size() - at < 4)
            return false;
        word = 0;
        for (int i = 0; i < 4; ++i)
            word = (word << 8) | static_cast<unsigned char>(bytes[at++]);
        return true;
    };
    constexpr std::uint32_t QStringTypeId = 10;
    std::uint32_t type = 0;
    if (!readWord(type) || type != QStringTypeId)
        return std::nullopt;
    if (withNullFlag)
        at = std::min(at + 1, bytes.size());
    std::uint32_t length = 0;
    if (!readWord(length) || length == 0xFFFFFFFF || length % 2 != 0 || bytes.size() - at < length)
        return std::u16string();
    std::u16string text;
    text.reserve(length / 2);
    for (std::size_t i = 0; i < length; i += 2)
        text += static_cast<char16_t>((static_cast<unsigned char>(bytes[at + i]) << 8) |
                                      static_cast<unsigned char>(bytes[at + i + 1]));
    return text;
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

std::string EscapedValue(const IniValue& value) {
    std::string escaped;
    if (!value.IsList) {
        if (!value.Texts.empty())
            AppendEscapedText(value.Texts.front(), escaped);
        return escaped;
    }
    if (value.Texts.empty())
        return "@Invalid()"; // QSettings' spelling of an empty list
    for (std::size_t i = 0; i < value.Texts.size(); ++i) {
        if (i != 0)
            escaped += ", ";
        AppendEscapedText(value.Texts[i], escaped);
    }
    return escaped;
}

IniValue UnescapedValue(std::string_view escaped) {
    return ValueReader(escaped).Read();
}

IniValue TextValue(std::u16string_view text) {
    IniValue value;
    if (text.find(u'\0') != std::u16string_view::npos)
        value.Texts.push_back(u"@String(" + std::u16string(text) + u")");
    else if (!text.empty() && text.front() == '@')
        value.Texts.push_back(u"@" + std::u16string(text));
    else
        value.Texts.emplace_back(text);
    return value;
}

std::optional<std::u16string> ValueAsText(const IniValue& value) {
    if (value.IsList || value.Texts.size() != 1)
        return std::nullopt;
    const std::u16string& text = value.Texts.front();
    const auto startsWith = [&](std::u16string_view prefix) { return text.compare(0, prefix.size(), prefix) == 0; };
    if (!startsWith(u"@"))
        return text;
    if (text.back() == ')') {
        // The number of fields QSettings finds after the '(' at `open`: one per blank and per ')'.
        const auto fieldCount = [&](std::size_t open) {
            std::size_t count = 0;
            for (std::size_t i = open + 1; i < text.size(); ++i)
                count += (text[i] == ' ' || text[i] == ')') ? 1 : 0;
            return count;
        };
        if (startsWith(u"@ByteArray("))
            return std::nullopt;
        // The streamed bytes run to the end of the text, the ')' included, as QSettings reads them.
        if (startsWith(u"@Variant("))
            return StreamedText(std::u16string_view(text).substr(9), false);
        if (startsWith(u"@DateTime("))
            return StreamedText(std::u16string_view(text).substr(10), true);
        if (startsWith(u"@String("))
            return text.substr(8, text.size() - 9);
        if ((startsWith(u"@Rect(") && fieldCount(5) == 4) || (startsWith(u"@Size(") && fieldCount(5) == 2) ||
            (startsWith(u"@Point(") && fieldCount(6) == 2) || text == u"@Invalid()")
            return std::nullopt;
    }
    if (startsWith(u"@@"))
        return text.substr(1);
    return text;
}

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The values of QSettings' INI text as Qt 6 escapes and reads them, and which of them are QStrings.
#include "settings/IniValueText.h"

#include "settings/Utf16Text.h"

#include <algorithm>
#include <cstdint>

namespace tavrel {

namespace {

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

int HexDigitValue(char32_t ch) {
    if (ch >= '0' && ch <= '9')
        return static_cast<int>(ch - '0');
    if (ch >= 'a' && ch <= 'f')
        return static_cast<int>(ch - 'a' + 10);
    if (ch >= 'A' && ch <= 'F')
        return static_cast<int>(ch - 'A' + 10);
    return -1;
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

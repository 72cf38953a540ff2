// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 <-> UTF-16 conversions with QString's replacement rules.
#include "settings/Utf16Text.h"

#include <cstdint>

namespace tavrel {

namespace {

constexpr char16_t ReplacementCharacter = 0xFFFD;

enum class Sequence { Complete, Invalid, Cut };

// The sequence at `at`: Complete (its length and scalar value), Invalid, or Cut (a lead byte and only
// continuation bytes until the end of the bytes).
Sequence ExamineSequence(std::string_view bytes, std::size_t at, std::size_t& length, char32_t& value) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const auto continuation = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
    const std::uint8_t lead = byte(at);
    char32_t minimum = 0;
    if (lead < 0x80) {
        length = 1;
        value = lead;
        return Sequence::Complete;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return Sequence::Invalid;
    }
    const std::size_t available = bytes.size() - at - 1;
    if (available < length - 1) {
        for (std::size_t i = 1; i <= available; ++i)
            if (!continuation(at + i))
                return Sequence::Invalid;
        return Sequence::Cut;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!continuation(at + i))
            return Sequence::Invalid;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return Sequence::Invalid;
    return Sequence::Complete;
}

void AppendScalar(char32_t value, std::u16string& text) {
    if (value >= 0x10000) {
        value -= 0x10000;
        text += static_cast<char16_t>(0xD800 + (value >> 10));
        text += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
    } else {
        text += static_cast<char16_t>(value);
    }
}

// Decodes from `at`; a cut sequence at the end goes to `pending` when given, else each of its bytes is
// a U+FFFD.
void DecodeInto(std::string_view bytes, std::size_t at, std::u16string& text, std::string* pending) {
    text.reserve(text.size() + bytes.size() - at);
    while (at < bytes.size()) {
        std::size_t length = 0;
        char32_t value = 0;
        const Sequence sequence = ExamineSequence(bytes, at, length, value);
        if (sequence == Sequence::Cut && pending != nullptr) {
            pending->assign(bytes.substr(at));
            return;
        }
        if (sequence != Sequence::Complete) {
            text += ReplacementCharacter;
            ++at;
            continue;
        }
        AppendScalar(value, text);
        at += length;
    }
}

} // namespace

std::u16string Utf16FromUtf8(std::string_view bytes) {
    std::u16string text;
    DecodeInto(bytes, bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0, text, nullptr);
    return text;
}

std::u16string Utf16FromUtf8KeepingBom(std::string_view bytes) {
    std::u16string text;
    DecodeInto(bytes, 0, text, nullptr);
    return text;
}

void Utf8PieceDecoder::Append(std::string_view piece, std::u16string& text) {
    if (piece.empty())
        return;
    const std::size_t before = text.size();
    std::size_t at = 0;
    if (!pending_.empty()) {
        // The waiting sequence, completed with the piece's first bytes.
        const std::size_t waiting = pending_.size();
        const std::string joined = pending_ + std::string(piece.substr(0, 4 - waiting));
        std::size_t length = 0;
        char32_t value = 0;
        switch (ExamineSequence(joined, 0, length, value)) {
        case Sequence::Cut:
            pending_ = joined;
            return;
        case Sequence::Invalid:
            text += ReplacementCharacter;
            at = 1;
            break;
        case Sequence::Complete:
            if (started_ || value != 0xFEFF) // a byte order mark still opens the text
                AppendScalar(value, text);
            at = length - waiting;
            break;
        }
        pending_.clear();
        started_ = true;
    }
    if (!started_ && piece.substr(at, 3) == "\xEF\xBB\xBF") {
        at += 3;
        started_ = true;
    }
    std::string cut;
    DecodeInto(piece, at, text, &cut);
    pending_ = std::move(cut);
    // A piece that is only the start of a sequence leaves the text unopened.
    if (text.size() > before)
        started_ = true;
}

std::string Utf8FromUtf16(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t value = text[i];
        if (value >= 0xD800 && value <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            value = 0x10000 + ((value - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (value >= 0xD800 && value <= 0xDFFF) {
            bytes += '?';
            continue;
        }
        if (value < 0x80) {
            bytes += static_cast<char>(value);
        } else if (value < 0x800) {
            bytes += static_cast<char>(0xC0 | (value >> 6));
            bytes += static_cast<char>(0x80 | (value & 0x3F));
        } else if (value < 0x10000) {
            bytes += static_cast<char>(0xE0 | (value >> 12));
            bytes += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (value & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (value >> 18));
            bytes += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (value & 0x3F));
        }
    }
    return bytes;
}

} // namespace tavrel

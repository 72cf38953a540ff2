// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 <-> UTF-16 conversions with QString's replacement rules.
#include "settings/Utf16Text.h"

#include <cstdint>

namespace tavrel {

namespace {

constexpr char16_t ReplacementCharacter = 0xFFFD;

// The length of the well-formed sequence at `at` and its scalar value; 0 when the byte starts none.
std::size_t DecodeSequence(std::string_view bytes, std::size_t at, char32_t& value) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) {
        value = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t minimum = 0;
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
        return 0;
    }
    if (bytes.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

std::u16string Decode(std::string_view bytes, std::size_t from) {
    std::u16string text;
    text.reserve(bytes.size() - from);
    for (std::size_t at = from; at < bytes.size();) {
        char32_t value = 0;
        const std::size_t length = DecodeSequence(bytes, at, value);
        if (length == 0) {
            text += ReplacementCharacter;
            ++at;
            continue;
        }
        at += length;
        if (value >= 0x10000) {
            value -= 0x10000;
            text += static_cast<char16_t>(0xD800 + (value >> 10));
            text += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        } else {
            text += static_cast<char16_t>(value);
        }
    }
    return text;
}

} // namespace

std::u16string Utf16FromUtf8(std::string_view bytes) {
    const bool bom = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    return Decode(bytes, bom ? 3 : 0);
}

std::u16string Utf16FromUtf8KeepingBom(std::string_view bytes) {
    return Decode(bytes, 0);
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

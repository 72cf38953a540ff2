// SPDX-License-Identifier: GPL-3.0-or-later
// Form encoding and decoding of query strings and POST bodies.
#include "protocol/FormEncoding.h"

#include "text/HexDigits.h"

#include <algorithm>

namespace tavrel::protocol {

namespace {

bool IsAsciiAlphanumeric(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
}

} // namespace

std::string UrlEncode(std::string_view text) {
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsAsciiAlphanumeric(byte)) {
            encoded += c;
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += UpperHexDigits[byte >> 4];
            encoded += UpperHexDigits[byte & 0x0F];
        }
    }
    return encoded;
}

std::string UrlEncodePair(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return UrlEncode(text) + "=";
    return UrlEncode(text.substr(0, equals)) + "=" + UrlEncode(text.substr(equals + 1));
}

std::optional<std::string> UrlDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            decoded += ' ';
        } else if (c == '%') {
            if (text.size() - i < 3) // the "%" and its two digits
                return std::nullopt;
            const int high = HexDigitValue(text[i + 1]);
            const int low = HexDigitValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

FormPairs ParseFormPairs(std::string_view form) {
    FormPairs result;
    if (form.empty())
        return result;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(form.find('&', start), form.size());
        const std::string_view field = form.substr(start, end - start);
        const std::size_t equals = field.find('=');
        if (equals == std::string_view::npos)
            return {{}, FormFault::PairWithoutEquals};
        std::optional<std::string> key = UrlDecode(field.substr(0, equals));
        std::optional<std::string> value = UrlDecode(field.substr(equals + 1));
        if (!key || !value)
            return {{}, FormFault::BadEscape};
        result.pairs.push_back({std::move(*key), std::move(*value)});
        if (end == form.size())
            return result;
        start = end + 1;
    }
}

} // namespace tavrel::protocol

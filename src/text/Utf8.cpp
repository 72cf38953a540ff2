// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one UTF-8 character, refusing every ill-formed sequence (Unicode 15, table 3-7).
#include "text/Utf8.h"

namespace tavrel {

namespace {

struct LeadByte {
    std::size_t Length;
    unsigned char SecondLow;  // the range the second byte must be in
    unsigned char SecondHigh; // (narrower than 80h-BFh where overlong forms or surrogates start)
    char32_t Bits;
};

std::optional<LeadByte> LeadOf(unsigned char lead) {
    if (lead < 0x80)
        return LeadByte{1, 0, 0, lead};
    if (lead < 0xC2)
        return std::nullopt; // continuation byte, or overlong two-byte form
    if (lead < 0xE0)
        return LeadByte{2, 0x80, 0xBF, char32_t(lead & 0x1F)};
    if (lead < 0xF0) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return LeadByte{3, low, high, char32_t(lead & 0x0F)};
    }
    if (lead < 0xF5) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return LeadByte{4, low, high, char32_t(lead & 0x07)};
    }
    return std::nullopt;
}

} // namespace

std::optional<Utf8Character> ReadUtf8(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    const std::optional<LeadByte> lead = LeadOf(static_cast<unsigned char>(text[0]));
    if (!lead || lead->Length > text.size())
        return std::nullopt;
    char32_t codePoint = lead->Bits;
    for (std::size_t i = 1; i < lead->Length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const unsigned char low = i == 1 ? lead->SecondLow : 0x80;
        const unsigned char high = i == 1 ? lead->SecondHigh : 0xBF;
        if (byte < low || byte > high)
            return std::nullopt;
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    return Utf8Character{codePoint, lead->Length};
}

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte patterns a drive or disc text may carry, each inside "A...B", with the two forms the
// program must make of it: the record's (control bytes as ".", bytes 80h-FFh kept) and the shown one
// (UTF-8, Windows-1252 characters). One table for every output that carries outside text.
#include <cstddef>
#include <string>
#include <vector>

namespace tavrel::test {

struct HostileText {
    const char* Name;
    std::string Bytes;  // "A", the pattern, "B"
    std::string Record; // up to the first zero byte, control bytes as "."
    std::string Shown;  // the same in UTF-8
};

inline const std::vector<HostileText>& HostileTexts() {
    const auto ab = [](const std::string& pattern) { return "A" + pattern + "B"; };
    static const std::vector<HostileText> rows = {
        {"line feed", ab("\n"), "A.B", "A.B"},
        {"carriage return", ab("\r"), "A.B", "A.B"},
        {"escape", ab("\x1b"), "A.B", "A.B"},
        {"bell", ab("\a"), "A.B", "A.B"},
        {"delete", ab("\x7f"), "A.B", "A.B"},
        {"8-bit CSI", ab("\x9b"), ab("\x9b"), ab("\xe2\x80\xba")},
        {"byte FFh", ab("\xff"), ab("\xff"), ab("\xc3\xbf")},
        {"markup", ab("<h1>"), ab("<h1>"), ab("<h1>")},
        {"format", ab("%n"), ab("%n"), ab("%n")},
        {"zero byte ends the text", ab(std::string(1, '\0')), "A", "A"},
        {"Windows-1252 letters", ab("\xc5\xa0\xb0"), ab("\xc5\xa0\xb0"), ab("\xc3\x85\xc2\xa0\xc2\xb0")},
        {"unassigned 81h", ab("\x81"), ab("\x81"), "A.B"},
        {"unassigned 9Dh", ab("\x9d"), ab("\x9d"), "A.B"},
        // Bytes that would be ill-formed UTF-8 are Windows-1252 characters on a disc, never read as UTF-8.
        {"overlong-looking C1h 81h", ab("\xc1\x81"), ab("\xc1\x81"), "A\xc3\x81.B"},
        {"surrogate-looking EDh A0h 80h", ab("\xed\xa0\x80"), ab("\xed\xa0\x80"),
         "A\xc3\xad\xc2\xa0\xe2\x82\xac"
         "B"},
        {"beyond U+10FFFF F4h 90h", ab("\xf4\x90\x80"), ab("\xf4\x90\x80"),
         "A\xc3\xb4.\xe2\x82\xac"
         "B"},
    };
    return rows;
}

// True when `text` holds a control byte (00h-1Fh, 7Fh): what no record line may hold.
inline bool HasControlByte(const std::string& text) {
    for (char c : text)
        if ((c >= 0 && c < 0x20) || c == 0x7F)
            return true;
    return false;
}

// True when `text` holds a control byte, or, read as UTF-8, is not UTF-8 or holds a C1 control
// (U+0080-U+009F); `allowed` names control bytes that may stand (a document's own line ends).
inline bool HasControlOrBadUtf8(const std::string& text, const std::string& allowed = "") {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            if (allowed.find(char(byte)) == std::string::npos)
                return true;
            ++i;
            continue;
        }
        if (byte < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        if (length == 0 || i + length > text.size())
            return true;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return true;
        if (byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return true; // U+0080-U+009F
        i += length;
    }
    return false;
}

} // namespace tavrel::test

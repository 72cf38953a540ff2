// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 to UTF-8.
#include "text/RecordText.h"

#include "text/CodePage1252.h"

#include <cstdint>

namespace tavrel::online {

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        const char32_t code = Windows1252CodePoint(byte);
        AppendUtf8(out, code == 0 && byte != 0 ? char32_t(0xFFFD) : code);
    }
    return out;
}

} // namespace tavrel::online

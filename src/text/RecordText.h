// SPDX-License-Identifier: GPL-3.0-or-later
// Record texts (Windows-1252 bytes) as UTF-8 for display.
#pragma once
#include <string>
#include <string_view>

namespace tavrel::online {

// Each byte as the Unicode character Windows-1252 gives it, written as UTF-8. The five bytes that code page
// leaves undefined (81h, 8Dh, 8Fh, 90h, 9Dh) become U+FFFD.
std::string Windows1252ToUtf8(std::string_view bytes);

} // namespace tavrel::online

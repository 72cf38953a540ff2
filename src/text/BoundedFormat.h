// SPDX-License-Identifier: GPL-3.0-or-later
// printf into a fixed-size buffer, as the program's log, record and trace lines are formatted.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <string_view>

namespace tavrel {

// Formats into buffer[0..size): the text, cut where it does not fit (it always ends inside the buffer,
// NUL-terminated); empty on a format error. `size` must be at least 1.
std::string_view FormatInto(char* buffer, std::size_t size, const char* format, va_list args);

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// printf into a fixed-size buffer, cut where it does not fit.
#include "text/BoundedFormat.h"

#include <algorithm>
#include <cstdio>

namespace tavrel {

std::string_view FormatInto(char* buffer, std::size_t size, const char* format, va_list args) {
    const int written = std::vsnprintf(buffer, size, format, args);
    if (written < 0) {
        buffer[0] = '\0';
        return {};
    }
    return std::string_view(buffer, std::min(std::size_t(written), size - 1));
}

} // namespace tavrel

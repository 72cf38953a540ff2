// SPDX-License-Identifier: GPL-3.0-or-later
// The identification record: formatting and appending KEY=VALUE lines.
#include "decode/IdentificationRecord.h"

#include "text/OutsideText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace tavrel {

void IdentificationRecord::AddDataLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer_, sizeof buffer_, format, args);
    va_end(args);
    if (written < 0)
        buffer_[0] = '\0';
    AddText(
        std::string_view(buffer_, std::min<std::size_t>(written < 0 ? 0 : std::size_t(written), sizeof buffer_ - 1)));
}

void IdentificationRecord::AddText(std::string_view line) {
    // A line break or other control byte inside a value would forge or hide lines: each is kept as ".".
    lines_.push_back(LineSafeText(line.substr(0, std::min(line.size(), MessageBufferSize - 1))));
}

} // namespace tavrel

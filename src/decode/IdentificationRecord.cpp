// SPDX-License-Identifier: GPL-3.0-or-later
// The identification record: formatting and appending KEY=VALUE lines.
#include "decode/IdentificationRecord.h"

#include "text/BoundedFormat.h"

#include "text/OutsideText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace tavrel {

void IdentificationRecord::AddDataLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string_view line = FormatInto(buffer_, sizeof buffer_, format, args);
    va_end(args);
    AddText(line);
}

void IdentificationRecord::AddText(std::string_view line) {
    // A line break or other control byte inside a value would forge or hide lines: each is kept as ".".
    lines_.push_back(LineSafeText(line.substr(0, std::min(line.size(), MessageBufferSize - 1))));
}

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The identification record: the ordered KEY=VALUE lines of one identification.
#pragma once
#include "output/LogOutput.h"

#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

// The ordered KEY=VALUE lines of one identification, as the online database receives them. Lines are
// only ever appended; a reset starts a new record. A line never holds a control byte (00h-1Fh, 7Fh):
// each is stored as "."; bytes 80h-FFh (Windows-1252 text of drives and discs) stay as they are.
class IdentificationRecord {
public:
    // Formats one line (cut at 9999 characters) and appends it.
    void AddDataLine(const char* format, ...) TAVREL_PRINTF(2, 3);
    // Appends a line that is already complete, unchanged but for control bytes.
    void AddText(std::string_view line);

    const std::vector<std::string>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    char buffer_[MessageBufferSize];
};

} // namespace tavrel

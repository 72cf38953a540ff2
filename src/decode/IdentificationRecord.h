// The identification record: the ordered KEY=VALUE lines of one identification.
#pragma once
#include "ui/output/LogOutput.h"

#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

// The ordered KEY=VALUE lines of one identification, as the online database receives them. Lines are
// only ever appended; a reset starts a new record.
class IdentificationRecord {
public:
    // Formats one line (cut at 9999 characters) and appends it.
    void AddDataLine(const char* format, ...) TAVREL_PRINTF(2, 3);
    // Appends a line that is already complete, unchanged.
    void AddText(std::string_view line);

    const std::vector<std::string>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    char buffer_[MessageBufferSize];
};

} // namespace tavrel

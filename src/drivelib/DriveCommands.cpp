// SPDX-License-Identifier: GPL-3.0-or-later
// The program's drive library object: library text to the program's outputs.
#include "drivelib/DriveCommands.h"

#include <algorithm>
#include <cstdio>

namespace tavrel {

void DriveCommands::OnTraceLine(int, std::string_view text) {
    if (output_)
        output_->DebugText(text);
}

void DriveCommands::OnListingLine(std::string_view text) {
    if (!output_)
        return;
    ListingRoute& route = output_->Route();
    if (!route.DumpToRecord) {
        output_->MediaBlockText(text);
        return;
    }
    char line[TraceLineSize + 32];
    const int length = std::snprintf(line, sizeof line, "%s%02d=%.*s", route.RecordKeyPrefix, route.RecordIndex,
                                     int(text.size()), text.data());
    output_->RecordText(std::string_view(line, std::size_t(std::clamp(length, 0, int(sizeof line) - 1))));
    ++route.RecordIndex;
}

} // namespace tavrel

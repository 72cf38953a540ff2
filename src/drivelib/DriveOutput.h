// SPDX-License-Identifier: GPL-3.0-or-later
// Where the drive library's trace, listing and record text goes.
#pragma once
#include <string_view>

namespace tavrel {

// Where the listing lines go: the 'Media Code'-block window, or, while DumpToRecord is set, the
// identification record as lines numbered after RecordKeyPrefix ("MEDIA_CODE_01=...").
struct ListingRoute {
    bool DumpToRecord = false;
    int RecordIndex = 1;
    const char* RecordKeyPrefix = "";
};

// The program's side of the library's text: implemented by the main window's model, the command-line
// tool and tests.
class DriveOutput {
public:
    virtual ~DriveOutput() = default;
    virtual void DebugText(std::string_view line) = 0;      // one line of the debug log
    virtual void MediaBlockText(std::string_view line) = 0; // one line of the 'Media Code'-block window
    virtual void RecordText(std::string_view line) = 0;     // one complete KEY=VALUE record line
    virtual ListingRoute& Route() = 0;
};

} // namespace tavrel

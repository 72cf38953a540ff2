// SPDX-License-Identifier: GPL-3.0-or-later
// "tavrel-cli identify": one identification and its report, record or JSON.
#pragma once
#include "app/cli/CliSession.h"

namespace tavrel::cli {

struct IdentifyRequest {
    int Drive = 1;
    bool Record = false;
    bool Json = false;
    bool Listing = false;
    bool Capabilities = false;
    bool Paste = false;
    bool Brief = false; // the report without the drive's write speeds
    SessionOptions Session;
};

// "tavrel-cli identify": one identification on the chosen writer, then the report (or the record, or
// one JSON document).
int RunIdentify(CliEnvironment& environment, IdentifyRequest request);

} // namespace tavrel::cli

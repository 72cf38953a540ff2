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
    SessionOptions Session;
};

// "tavrel-cli identify": one identification on the chosen writer, then the report (or the record, or
// one JSON document).
int RunIdentify(CliEnvironment& environment, IdentifyRequest request);

} // namespace tavrel::cli

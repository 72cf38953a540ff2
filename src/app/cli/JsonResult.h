// The JSON document of one identification.
#pragma once
#include "app/cli/CliSession.h"

#include <string>

namespace tavrel::cli {

struct JsonRequest {
    bool Listing = false;
    bool Capabilities = false;
    bool Paste = false;
};

// One JSON document: the outcome, the drive, the sheet's fields, the record in order, the drive's
// speeds and the status lines; with the attachments asked for.
std::string JsonResult(const CliSession& session, RunOutcome outcome, int exitCode, const JsonRequest& request);
// The same document for a run that did not start (no writer, no such writer): `outcome` names why.
std::string JsonResult(const CliSession& session, const std::string& outcome, int exitCode, const JsonRequest& request);

} // namespace tavrel::cli

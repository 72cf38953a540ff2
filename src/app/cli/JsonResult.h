// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON document of one identification.
#pragma once
#include "app/cli/CliSession.h"

#include <string>

namespace tavrel::cli {

// The version of the documents below (docs/json.md, docs/tavrel-identify.schema.json).
constexpr int JsonSchemaVersion = 1;

struct JsonRequest {
    bool Listing = false;
    bool Capabilities = false;
    bool Paste = false;
};

// One JSON document of "identify --json": the outcome and exit code, the drive, the disc's fields with
// typed values beside their display texts, the raw block as hex, the drive's write speeds, the record in
// order and the status lines; with the attachments asked for.
std::string JsonResult(const CliSession& session, RunOutcome outcome, int exitCode, const JsonRequest& request);
// The same document for a run that did not start (no writer, no such writer): `outcome` names why.
std::string JsonResult(const CliSession& session, const std::string& outcome, int exitCode, const JsonRequest& request);

// The document of "list --json": the writers found.
std::string JsonDriveList(const CliSession& session, int exitCode);

} // namespace tavrel::cli

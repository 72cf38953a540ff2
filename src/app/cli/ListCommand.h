// SPDX-License-Identifier: GPL-3.0-or-later
// "tavrel-cli list": the writers the drive list finds.
#pragma once
#include "app/cli/CliSession.h"

namespace tavrel::cli {

// "tavrel-cli list": the supported writers, one line each, or one JSON document with --json.
int RunList(CliEnvironment& environment, const SessionOptions& options, bool json = false);

} // namespace tavrel::cli

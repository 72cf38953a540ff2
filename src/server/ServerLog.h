// SPDX-License-Identifier: GPL-3.0-or-later
// The server's log on stderr: one line per call, with the journal's priority prefix when stderr goes to the
// journal (JOURNAL_STREAM set, as systemd does for a service).
#pragma once
#include "server/core/LogText.h"

#include <string>

namespace tavrel::server {

// Writes the prefix, text and a line end in one write. text must already be safe (see EscapedForLog).
void Log(LogLevel level, const std::string& text);

} // namespace tavrel::server

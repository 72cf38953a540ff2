// SPDX-License-Identifier: GPL-3.0-or-later
// "tavrel-cli capture": records a real drive's answers as an emulator profile.
#pragma once
#include "app/cli/CliSession.h"

#include <string>

namespace tavrel::cli {

// "tavrel-cli capture FILE": sends the identification's commands to a drive and writes its answers,
// data or sense, as an emulator profile that replays them exactly.
int RunCapture(CliEnvironment& environment, const std::string& file, int driveNumber, const SessionOptions& options);

} // namespace tavrel::cli

// The command-line tool's entry: arguments in, exit code out.
#pragma once
#include "app/cli/CliSession.h"

namespace tavrel::cli {

// The command-line tool: parses the arguments and runs "list", "identify" or "capture". Returns the
// exit code.
int RunCli(int argc, const char* const* argv, CliEnvironment& environment);

} // namespace tavrel::cli

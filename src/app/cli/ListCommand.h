// "tavrel-cli list": the writers the drive list finds.
#pragma once
#include "app/cli/CliSession.h"

namespace tavrel::cli {

// "tavrel-cli list": the status lines of the drive list population, then one line per writer.
int RunList(CliEnvironment& environment, bool trace);

} // namespace tavrel::cli

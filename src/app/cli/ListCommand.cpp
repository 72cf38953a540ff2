// SPDX-License-Identifier: GPL-3.0-or-later
// "tavrel-cli list": the writers the drive list finds.
#include "app/cli/ListCommand.h"

#include "app/cli/JsonResult.h"

#include <ostream>

namespace tavrel::cli {

int RunList(CliEnvironment& environment, const SessionOptions& options, bool json) {
    CliSession session(environment, options);
    session.Start();
    const int exitCode = session.WriterCount() == 0 ? ExitNoSupportedDrive : ExitIdentified;
    if (json) {
        environment.Out << JsonDriveList(session, exitCode) << '\n';
        if (exitCode != ExitIdentified)
            environment.Err << "tavrel-cli: no supported DVD writer was found: " << session.NoWriterCause() << ".\n";
        return exitCode;
    }
    if (exitCode != ExitIdentified) {
        environment.Err << "tavrel-cli: no supported DVD writer was found: " << session.NoWriterCause() << ".\n";
        return exitCode;
    }
    for (std::size_t i = 0; i < session.State.DriveItems.size(); ++i)
        environment.Out << i + 1 << ": " << session.State.DriveItems[i] << '\n';
    return ExitIdentified;
}

} // namespace tavrel::cli

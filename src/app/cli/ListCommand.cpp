// "tavrel-cli list": the writers the drive list finds.
#include "app/cli/ListCommand.h"

#include <ostream>

namespace tavrel::cli {

int RunList(CliEnvironment& environment, bool trace) {
    SessionOptions options;
    options.Trace = trace;
    CliSession session(environment, options);
    session.Start();
    if (session.WriterCount() == 0)
        return ExitNoSupportedDrive;
    for (std::size_t i = 0; i < session.State.DriveItems.size(); ++i)
        environment.Out << i + 1 << ": " << session.State.DriveItems[i] << '\n';
    return ExitIdentified;
}

} // namespace tavrel::cli

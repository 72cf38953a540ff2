// SPDX-License-Identifier: GPL-3.0-or-later
// tavrel-cli: the command-line face of the identification run.
#include "app/cli/Cli.h"
#include "ui/settings/QtSettingsStore.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace {

// A standard output closed by the caller: its number is taken by /dev/null so that no file the program
// opens (a settings file, a device node) receives the output, and the stream is marked failed so that
// the output check reports it.
void GuardClosedStdout() {
    if (::fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF)
        return;
    const int fd = ::open("/dev/null", O_WRONLY);
    if (fd >= 0 && fd != STDOUT_FILENO)
        ::close(fd);
    std::cout.setstate(std::ios::badbit);
}

} // namespace

int main(int argc, char** argv) {
    GuardClosedStdout();
    tavrel::QtSettingsStore settings;
    tavrel::cli::OutputStyle style;
    style.NoColourVariable = tavrel::cli::NoColourRequested(std::getenv("NO_COLOR"));
    tavrel::cli::CliEnvironment environment{std::cout,
                                            std::cerr,
                                            tavrel::SystemClock(),
                                            settings,
                                            tavrel::BackendSettings::FromEnvironment(),
                                            ::isatty(STDOUT_FILENO) == 1,
                                            style};
    return tavrel::cli::RunCli(argc, argv, environment);
}

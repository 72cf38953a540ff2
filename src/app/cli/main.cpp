// SPDX-License-Identifier: GPL-3.0-or-later
// tavrel-cli: the command-line face of the identification run.
#include "app/cli/Cli.h"
#include "settings/QtSettingsStore.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

bool IsClosed(int fd) {
    return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

// Standard descriptors closed by the caller: their numbers are taken by /dev/null so that no file the
// program opens (a settings file, a device node) receives its output or error lines, and a closed standard
// output marks the stream failed so that the output check reports it.
void GuardClosedStandardStreams() {
    const bool stdoutClosed = IsClosed(STDOUT_FILENO);
    while (IsClosed(STDIN_FILENO) || IsClosed(STDOUT_FILENO) || IsClosed(STDERR_FILENO)) {
        const int fd = ::open("/dev/null", O_RDWR); // takes the lowest free number
        if (fd < 0)
            break;
        if (fd > STDERR_FILENO) {
            ::close(fd);
            break;
        }
    }
    if (stdoutClosed)
        std::cout.setstate(std::ios::badbit);
}

} // namespace

int main(int argc, char** argv) {
    GuardClosedStandardStreams();
    tavrel::QtSettingsStore settings;
    tavrel::cli::CliEnvironment environment{std::cout,
                                            std::cerr,
                                            tavrel::SystemClock(),
                                            settings,
                                            tavrel::BackendSettings::FromEnvironment(),
                                            ::isatty(STDERR_FILENO) == 1};
    environment.Online = tavrel::OnlineSetup::FromEnvironment(settings);
    environment.Style.NoColourVariable = tavrel::cli::NoColourRequested(std::getenv("NO_COLOR"));
    if (::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1)
        environment.AskYesNo = [](const std::string& question) {
            std::cerr << question << " [y/N] " << std::flush;
            std::string answer;
            std::getline(std::cin, answer);
            return answer == "y" || answer == "Y" || answer == "yes";
        };
    return tavrel::cli::RunCli(argc, argv, environment);
}

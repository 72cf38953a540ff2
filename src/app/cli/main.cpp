// tavrel-cli: the command-line face of the identification run.
#include "app/cli/Cli.h"
#include "ui/settings/QtSettingsStore.h"

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <string>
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
    tavrel::cli::CliEnvironment environment{std::cout,
                                            std::cerr,
                                            tavrel::SystemClock(),
                                            settings,
                                            tavrel::BackendSettings::FromEnvironment(),
                                            ::isatty(STDOUT_FILENO) == 1};
    if (::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1)
        environment.AskYesNo = [](const std::string& question) {
            std::cerr << question << " [y/N] " << std::flush;
            std::string answer;
            std::getline(std::cin, answer);
            return answer == "y" || answer == "Y" || answer == "yes";
        };
    return tavrel::cli::RunCli(argc, argv, environment);
}

// tavrel-cli: the command-line face of the identification run.
#include "app/cli/Cli.h"
#include "ui/settings/QtSettingsStore.h"

#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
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

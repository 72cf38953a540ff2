// tavrel-cli: the command-line face of the identification run.
#include "app/cli/Cli.h"
#include "ui/settings/QtSettingsStore.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    tavrel::QtSettingsStore settings;
    tavrel::cli::CliEnvironment environment{std::cout,
                                            std::cerr,
                                            tavrel::SystemClock(),
                                            settings,
                                            tavrel::BackendSettings::FromEnvironment(),
                                            ::isatty(STDOUT_FILENO) == 1};
    return tavrel::cli::RunCli(argc, argv, environment);
}

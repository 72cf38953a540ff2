// tavrel-cli: the command-line face of the identification run.
#include "app/cli/Cli.h"
#include "ui/settings/QtSettingsStore.h"

#include <cstdlib>
#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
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

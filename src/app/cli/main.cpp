// SPDX-License-Identifier: GPL-3.0-or-later
// tavrel-cli: the command-line face of the identification run.
#include "app/cli/Cli.h"
#include "app/cli/Console.h"
#include "settings/UserSettings.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    using tavrel::cli::IsTerminal;
    using tavrel::cli::StandardStream;
    tavrel::cli::PrepareStandardStreams();
    const std::unique_ptr<tavrel::SettingsAccess> settings = tavrel::OpenUserSettings();
    tavrel::cli::CliEnvironment environment{std::cout,
                                            std::cerr,
                                            tavrel::SystemClock(),
                                            *settings,
                                            tavrel::BackendSettings::FromEnvironment(),
                                            IsTerminal(StandardStream::Error)}; // where the status lines go
    environment.Online = tavrel::OnlineSetup::FromEnvironment(*settings);
    environment.Style.NoColourVariable = tavrel::cli::NoColourRequested(std::getenv("NO_COLOR"));
    if (IsTerminal(StandardStream::Input) && IsTerminal(StandardStream::Error))
        environment.AskYesNo = [](const std::string& question) {
            std::cerr << question << " [y/N] " << std::flush;
            std::string answer;
            std::getline(std::cin, answer);
            return answer == "y" || answer == "Y" || answer == "yes";
        };
    return tavrel::cli::RunCli(argc, argv, environment);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// tavrel-cli run in-process on the shipped profiles, with a fake clock and settings: its exit code and
// what it wrote to stdout and stderr.
#include "support/FakeClock.h"
#include "support/FakeSettings.h"

#include "app/cli/Cli.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tavrel::test {

struct CliRun {
    std::ostringstream Out;
    std::ostringstream Err;
    FakeClock Clock;
    FakeSettings Settings;
    cli::OutputStyle Style;
    bool Terminal = false;
    std::function<void(cli::CliEnvironment&)> Configure; // online set-up, prompts
    int Exit = -1;

    int Run(std::vector<std::string> args, std::vector<std::string> devices = {}) {
        args.insert(args.begin(), "tavrel-cli");
        std::vector<const char*> argv;
        for (const std::string& arg : args)
            argv.push_back(arg.c_str());
        BackendSettings backend;
        backend.ProfileFolders = {TAVREL_TEST_PROFILE_DIR};
        backend.DeviceNodes = std::move(devices);
        cli::CliEnvironment environment{Out, Err, Clock, Settings, backend, Terminal, Style};
        if (Configure)
            Configure(environment);
        Exit = cli::RunCli(int(argv.size()), argv.data(), environment);
        return Exit;
    }
    int operator()(std::vector<std::string> args) { return Run(std::move(args)); }
    std::vector<std::string> OutLines() const {
        std::vector<std::string> lines;
        std::istringstream stream(Out.str());
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }
};

} // namespace tavrel::test

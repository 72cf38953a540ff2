// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "tavrel-cli submit" and "tavrel-cli check-version": the online services from a script.
#include "app/cli/CliSession.h"

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tavrel::cli {

// Exit codes of the online commands, beside those of the identification (0-4) and of usage (64).
enum OnlineExitCode : int {
    ExitSubmitPassed = 0,
    ExitVersionUpToDate = 0,
    ExitSubmitFailed = 10,          // the server answered FAIL: try again later
    ExitSubmitRejected = 11,        // the server answered REJECT: this version is refused
    ExitNoAnswer = 12,              // no status from the server, or none within --timeout
    ExitDuplicateRefused = 13,      // the disc was already submitted from this drive and the user did not confirm
    ExitOnlineNotConfigured = 14,   // no server address: neither TAVREL_SERVER, ServerAddress nor the build's
    ExitNewVersion = 20,            // a newer version is available
    ExitVersionCheckPostponed = 21, // the last successful check was less than an hour ago
};

constexpr int DefaultOnlineTimeoutSeconds = 120;

struct SubmitRequest {
    int Drive = 1;
    std::string Rating;
    std::vector<std::string> Remarks;
    bool Yes = false;
    bool DryRun = false;
    int TimeoutSeconds = DefaultOnlineTimeoutSeconds;
    std::string CaFile; // --ca-file: certificates trusted beside the system's
    SessionOptions Session;
};

struct CheckVersionRequest {
    int TimeoutSeconds = DefaultOnlineTimeoutSeconds;
    std::string CaFile;
    SessionOptions Session;
};

// The two subcommands and their options; `addCommon` adds the options every command shares.
struct OnlineCommandLine {
    CLI::App* Submit = nullptr;
    CLI::App* CheckVersion = nullptr;
    SubmitRequest SubmitOptions;
    CheckVersionRequest CheckOptions;
};
void AddOnlineCommands(CLI::App& app, OnlineCommandLine& line, const std::function<void(CLI::App&)>& addCommon);

int RunSubmit(CliEnvironment& environment, SubmitRequest request);
int RunCheckVersion(CliEnvironment& environment, CheckVersionRequest request);

} // namespace tavrel::cli

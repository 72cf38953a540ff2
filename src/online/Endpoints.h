// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The addresses of the online services: one self-hosted server named by TAVREL_SERVER or the setting
// ServerAddress, else the build settings.
#include <string>

namespace tavrel {

// Fixed paths below the hosts; only the hosts are deployment settings.
constexpr const char* CounterScriptPath = "my_php/process_counters.php";
constexpr const char* SubmitScriptPath = "my_php/redirect_post_fast.php";
constexpr const char* ExecLogScriptPath = "my_php/show_logfiles.php";
constexpr const char* ServerInfoPath = "downloads/orvaneserverinfo.txt";
constexpr const char* DatabasePagePath = "scriptname.php";

struct OnlineEndpoints {
    std::string CounterScript;       // URL 1 of the version check, before its query
    std::string ServerInfoPrimary;   // URL 2 of the version check
    std::string ServerInfoAlternate; // URL 3 of the version check
    std::string SubmitScript;
    std::string ExecLogScript;
    std::string DatabasePage; // empty when this build has no database page address

    // Every endpoint below one base address ("http://127.0.0.1:8080/"); a missing final "/" is added.
    static OnlineEndpoints AtServer(std::string base);
    // The server named by the environment variable TAVREL_SERVER, else the one of the setting
    // ServerAddress (`serverAddress`), else the build settings.
    static OnlineEndpoints FromEnvironment(const std::string& serverAddress = {});

    // False when there is no address to ask: the online services are not configured, and no request is made.
    bool VersionCheckConfigured() const {
        return !CounterScript.empty() || !ServerInfoPrimary.empty() || !ServerInfoAlternate.empty();
    }
    bool SubmissionConfigured() const { return !SubmitScript.empty(); }
};

// How to configure the online services, for the messages that say they are not.
constexpr const char* NotConfiguredHint = "set TAVREL_SERVER or the setting ServerAddress to the server's address";

} // namespace tavrel

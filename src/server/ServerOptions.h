// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of tavrel-server.
#pragma once
#include "server/HttpServer.h"

#include <optional>
#include <string>

namespace tavrel::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string database; // empty: the SQLite file in the user's data folder
    std::string latestVersion;
    std::string minimumVersion;
    std::string tlsCertificate;
    std::string tlsKey;
    std::string databasePasswordFile; // the PostgreSQL password, read at start (first line)
    bool logRequests = false;
    HttpLimits limits;
    std::size_t submissionsPerAddress = 30; // a minute; 0: no limit
    std::size_t submissionsPerDisc = 60;    // a minute; 0: no limit
};

// The options, or the exit code when parsing ended the program (--help: 0, a usage error: 64; CLI11 has
// printed the text).
struct ParsedOptions {
    std::optional<ServerOptions> options;
    int exitCode = 0;
};

ParsedOptions ParseServerOptions(int argc, char** argv);

// "127.0.0.1:8080", "[::1]:8080" or "localhost:0" (0: any free port) into host and port.
bool ParseListenAddress(const std::string& text, std::string& host, int& port);

} // namespace tavrel::server

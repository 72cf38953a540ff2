// SPDX-License-Identifier: GPL-3.0-or-later
// Parsing the command line with CLI11.
#include "server/ServerOptions.h"
#include "protocol/RecordKeys.h"

#include "config/BuildConfig.h"

#include <CLI/CLI.hpp>
#include <arpa/inet.h>

namespace tavrel::server {

bool ParseListenAddress(const std::string& text, std::string& host, int& port) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() || text.size() - colon > 6)
        return false;
    const std::string portText = text.substr(colon + 1);
    if (portText.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int value = std::stoi(portText);
    if (value > 65535)
        return false;
    std::string name = text.substr(0, colon);
    if (name.front() == '[') {
        if (name.back() != ']' || name.size() < 3)
            return false;
        name = name.substr(1, name.size() - 2);
    }
    host = name;
    port = value;
    return true;
}

ParsedOptions ParseServerOptions(int argc, char** argv) {
    ServerOptions options;
    options.latestVersion = TAVREL_VERSION_TEXT;
    std::string listen = "127.0.0.1:8080";
    CLI::App app{"tavrel-server: the media database that Tavrel submits identifications to, with its web pages"};
    app.set_version_flag("-V,--version", "tavrel-server " TAVREL_PACKAGE_VERSION " (" TAVREL_VERSION_LONG ")");
    app.add_option("--listen", listen, "Address and port to listen on, [::1]:8080 for IPv6, port 0 for any free one")
        ->capture_default_str();
    app.add_option("--database", options.database,
                   "SQLite file, or a PostgreSQL URL postgresql://user:password@host:port/database "
                   "(default: media-database.sqlite in the user's data folder)");
    app.add_option("--latest-version", options.latestVersion,
                   std::string("Version answered as ") + protocol::ReplyKey::CurrentVersion + "=")
        ->capture_default_str();
    app.add_option("--minimum-version", options.minimumVersion,
                   "Oldest program version (TAVREL_VER, e.g. 3.2B2) whose submissions are accepted; older ones get "
                   "REJECT (default: every version)");
    CLI::Option* cert = app.add_option("--tls-certificate", options.tlsCertificate, "PEM certificate: serve HTTPS")
                            ->check(CLI::ExistingFile);
    CLI::Option* key =
        app.add_option("--tls-key", options.tlsKey, "PEM private key of the certificate")->check(CLI::ExistingFile);
    cert->needs(key);
    key->needs(cert);
    app.add_option("--database-password-file", options.databasePasswordFile,
                   "File whose first line is the PostgreSQL password (instead of one in the URL; PGPASSWORD and "
                   "~/.pgpass also work)")
        ->check(CLI::ExistingFile);
    HttpLimits& limits = options.limits;
    std::size_t requestSeconds = 10;
    std::size_t idleSeconds = 5;
    app.add_option("--threads", limits.workers, "Database threads: requests worked on at once")
        ->check(CLI::Range(1, 1024))
        ->capture_default_str();
    app.add_option("--queue-limit", limits.queue, "Requests waiting for a database thread; more get 503")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    app.add_option("--max-connections", limits.connections, "Connections open at once; more are closed at once")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    app.add_option("--max-connections-per-address", limits.connectionsPerAddress,
                   "Connections open at once from one client address")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    app.add_option("--max-header-bytes", limits.headerBytes,
                   "Request line and headers, in bytes; more: 414 (no line end yet) or 431")
        ->check(CLI::Range(1024, 1024 * 1024))
        ->capture_default_str();
    app.add_option("--max-body-bytes", limits.bodyBytes, "Request body, in bytes; a longer declared length: 413")
        ->check(CLI::Range(1024, 16 * 1024 * 1024))
        ->capture_default_str();
    app.add_option("--trusted-proxy", limits.trustedProxies,
                   "Address of a reverse proxy (repeatable): not limited per address; its requests count for the "
                   "last address in X-Forwarded-For");
    app.add_option("--max-headers", limits.headerCount, "Headers in one request; more: 431")
        ->check(CLI::Range(1, 10000))
        ->capture_default_str();
    app.add_option("--request-timeout", requestSeconds,
                   "Seconds from a request's first byte to its last, and for writing its reply")
        ->check(CLI::Range(1, 3600))
        ->capture_default_str();
    app.add_option("--idle-timeout", idleSeconds, "Seconds a kept-alive connection may wait for its next request")
        ->check(CLI::Range(1, 3600))
        ->capture_default_str();
    app.add_option("--submissions-per-minute", options.submissionsPerAddress,
                   "Submissions a minute from one client address; more get FAIL (0: no limit)")
        ->capture_default_str();
    app.add_option("--submissions-per-disc-per-minute", options.submissionsPerDisc,
                   "Submissions a minute to one UDI; more get FAIL (0: no limit)")
        ->capture_default_str();
    app.add_flag("--log-requests", options.logRequests,
                 "Log every request to stderr: client address, method, path without query values, status, "
                 "bytes, duration");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error); // prints the help or the error
        return {std::nullopt, code == 0 ? 0 : 64};
    }
    limits.requestTime = std::chrono::seconds(requestSeconds);
    limits.idleTime = std::chrono::seconds(idleSeconds);
    for (const std::string& proxy : limits.trustedProxies) {
        in6_addr address{};
        if (inet_pton(AF_INET, proxy.c_str(), &address) != 1 && inet_pton(AF_INET6, proxy.c_str(), &address) != 1) {
            std::fprintf(stderr, "tavrel-server: --trusted-proxy wants an IP address, got \"%s\"\n", proxy.c_str());
            return {std::nullopt, 64};
        }
    }
    if (!ParseListenAddress(listen, options.host, options.port)) {
        std::fprintf(stderr, "tavrel-server: --listen wants HOST:PORT, got \"%s\"\n", listen.c_str());
        return {std::nullopt, 64};
    }
    return {options, 0};
}

} // namespace tavrel::server

// SPDX-License-Identifier: GPL-3.0-or-later
// tavrel-server: serves the media database until SIGTERM or SIGINT.
#include "config/BuildConfig.h"
#include "server/DatabaseTarget.h"
#include "server/HttpServer.h"
#include "server/MediaServer.h"
#include "server/MediaStore.h"
#include "server/ServerOptions.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>

using namespace tavrel::server;

namespace {

// Blocks the stop signals in this thread and every thread started after it, so that only sigwait below
// receives them.
sigset_t BlockStopSignals() {
    sigset_t stopSet;
    sigemptyset(&stopSet);
    sigaddset(&stopSet, SIGTERM);
    sigaddset(&stopSet, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSet, nullptr);
    return stopSet;
}

// Every connection takes a descriptor: raise the soft limit to the hard one (often 1,024 soft).
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

bool ReadPassword(const std::string& file, std::string& password) {
    std::ifstream in(file);
    if (!in || !std::getline(in, password))
        return false;
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return true;
}

std::unique_ptr<MediaStore> OpenStore(const ServerOptions& options, std::string& description) {
    const std::string database = options.database.empty() ? DefaultSqlitePath() : options.database;
    std::optional<DatabaseTarget> target = ParseDatabaseTarget(database);
    if (!target) {
        std::fprintf(stderr, "tavrel-server: --database: not a PostgreSQL URL\n");
        return nullptr;
    }
    if (!options.databasePasswordFile.empty() && !ReadPassword(options.databasePasswordFile, target->password)) {
        std::fprintf(stderr, "tavrel-server: --database-password-file: cannot read the file\n");
        return nullptr;
    }
    description = target->kind == DatabaseTarget::Kind::Sqlite
                      ? "SQLite " + target->sqlitePath
                      : "PostgreSQL " + target->host + ":" + std::to_string(target->port) + "/" + target->database;
    std::string error;
    std::unique_ptr<MediaStore> store = MediaStore::Open(*target, error);
    if (!store)
        std::fprintf(stderr, "tavrel-server: cannot open the database (%s): %s\n", description.c_str(), error.c_str());
    return store;
}

} // namespace

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseServerOptions(argc, argv);
    if (!parsed.options)
        return parsed.exitCode;
    const ServerOptions& options = *parsed.options;
    const sigset_t stopSignals = BlockStopSignals();
    RaiseDescriptorLimit();
    QCoreApplication::setOrganizationName(TAVREL_SETTINGS_KEY);
    QCoreApplication::setApplicationName("tavrel-server");
    QCoreApplication application(argc, argv);

    std::string description;
    std::unique_ptr<MediaStore> store = OpenStore(options, description);
    if (!store)
        return 1;
    ServerSettings settings{options.latestVersion, {options.minimumVersion}, options.logRequests, {}, 0, 0};
    settings.submissionsPerAddress = options.submissionsPerAddress;
    settings.submissionsPerDisc = options.submissionsPerDisc;
    MediaServer server(*store, std::move(settings));
    HttpServer http(
        options.limits, [&server](const HttpRequest& request) { return server.Handle(request); }, options.logRequests);
    std::string error;
    if (!options.tlsCertificate.empty() && !http.UseTls(options.tlsCertificate, options.tlsKey, error)) {
        std::fprintf(stderr, "tavrel-server: cannot use the TLS certificate and key: %s\n", error.c_str());
        return 1;
    }
    const int port = http.Listen(options.host, options.port, error);
    if (port < 0) {
        std::fprintf(stderr, "tavrel-server: cannot listen on %s:%d: %s\n", options.host.c_str(), options.port,
                     error.c_str());
        return 1;
    }
    const bool ipv6 = options.host.find(':') != std::string::npos;
    std::fprintf(stderr, "tavrel-server: listening on %s://%s%s%s:%d/ (%s)\n",
                 options.tlsCertificate.empty() ? "http" : "https", ipv6 ? "[" : "", options.host.c_str(),
                 ipv6 ? "]" : "", port, description.c_str());
    http.Start(2);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::fprintf(stderr, "tavrel-server: signal %d, finishing the requests under way\n", signal);
    http.Stop();
    std::fprintf(stderr, "tavrel-server: stopped\n");
    return 0;
}

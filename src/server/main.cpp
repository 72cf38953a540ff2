// tavrel-server: serves the media database until SIGTERM or SIGINT.
#include "config/BuildConfig.h"
#include "server/DatabaseTarget.h"
#include "server/MediaServer.h"
#include "server/MediaStore.h"
#include "server/ServerOptions.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <httplib.h>
#include <memory>
#include <pthread.h>
#include <thread>

using namespace tavrel::server;

namespace {

// Blocks the stop stopSet in this thread and every thread started after it, so that only the waiter below
// receives them.
sigset_t BlockStopSignals() {
    sigset_t stopSet;
    sigemptyset(&stopSet);
    sigaddset(&stopSet, SIGTERM);
    sigaddset(&stopSet, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSet, nullptr);
    return stopSet;
}

// Waits for a stop signal and stops the server: it takes no new connections, finishes the requests under
// way, and listen() returns.
void StopOnSignal(sigset_t stopSet, httplib::Server& http) {
    std::thread([stopSet, &http] {
        int signal = 0;
        if (sigwait(&stopSet, &signal) == 0) {
            std::fprintf(stderr, "tavrel-server: signal %d, finishing the requests under way\n", signal);
            http.stop();
        }
    }).detach();
}

std::unique_ptr<httplib::Server> MakeHttpServer(const ServerOptions& options) {
    if (options.tlsCertificate.empty())
        return std::make_unique<httplib::Server>();
    auto https = std::make_unique<httplib::SSLServer>(options.tlsCertificate.c_str(), options.tlsKey.c_str());
    if (!https->is_valid()) {
        std::fprintf(stderr, "tavrel-server: cannot use the TLS certificate and key\n");
        return nullptr;
    }
    return https;
}

std::unique_ptr<MediaStore> OpenStore(const ServerOptions& options, std::string& description) {
    const std::string database = options.database.empty() ? DefaultSqlitePath() : options.database;
    const std::optional<DatabaseTarget> target = ParseDatabaseTarget(database);
    if (!target) {
        std::fprintf(stderr, "tavrel-server: --database: not a PostgreSQL URL\n");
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
    QCoreApplication::setOrganizationName(TAVREL_SETTINGS_KEY);
    QCoreApplication::setApplicationName("tavrel-server");
    QCoreApplication application(argc, argv);

    std::string description;
    std::unique_ptr<MediaStore> store = OpenStore(options, description);
    std::unique_ptr<httplib::Server> http = store ? MakeHttpServer(options) : nullptr;
    if (!http)
        return 1;
    const int threads = options.threads;
    http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    http->set_keep_alive_max_count(1000);
    http->set_read_timeout(10, 0);
    http->set_write_timeout(10, 0);
    MediaServer server(*store, {options.latestVersion, {options.minimumVersion}, options.logRequests, {}});
    server.Install(*http);

    const int port = options.port == 0 ? http->bind_to_any_port(options.host.c_str())
                                       : (http->bind_to_port(options.host.c_str(), options.port) ? options.port : -1);
    if (port < 0) {
        std::fprintf(stderr, "tavrel-server: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    const bool ipv6 = options.host.find(':') != std::string::npos;
    std::fprintf(stderr, "tavrel-server: listening on %s://%s%s%s:%d/ (%s)\n",
                 options.tlsCertificate.empty() ? "http" : "https", ipv6 ? "[" : "", options.host.c_str(),
                 ipv6 ? "]" : "", port, description.c_str());
    StopOnSignal(stopSignals, *http);
    const bool clean = http->listen_after_bind();
    std::fprintf(stderr, "tavrel-server: stopped\n");
    return clean ? 0 : 1;
}

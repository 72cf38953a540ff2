// SPDX-License-Identifier: GPL-3.0-or-later
// The HTTP/1.1 side of tavrel-server on Boost.Beast: a few threads serve every connection without blocking,
// each request is bounded in size and time, and the routes run on a bounded pool of database threads.
#pragma once
#include "server/HttpMessage.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavrel::server {

struct HttpLimits {
    std::size_t headerBytes = 16 * 1024;          // request line and headers; over it 414 (no line end yet) or 431
    std::size_t headerCount = 100;                // over it 431
    std::size_t bodyBytes = 64 * 1024;            // a declared length over it 413, before the body is read
    std::chrono::milliseconds requestTime{10000}; // from a request's first byte to its last; then closed
    std::chrono::milliseconds idleTime{5000};     // a kept-alive connection waiting for its next request
    std::size_t connections = 1024;               // open at once; more are closed when accepted
    std::size_t connectionsPerAddress = 32;       // open at once from one client address
    std::size_t workers = 16;                     // threads running the routes (database work)
    std::size_t queue = 1024;                     // requests waiting for a worker; more get 503
    // Reverse proxies ("127.0.0.1", "::1"): their connections are not limited per address, and a request
    // through one is taken to come from the last address of its X-Forwarded-For header.
    std::vector<std::string> trustedProxies;
};

class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // handler runs on the worker threads, several at once. logRequests: one log line per request.
    HttpServer(HttpLimits limits, Handler handler, bool logRequests);
    ~HttpServer(); // stops if running
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Serves HTTPS with this PEM certificate (chain) and key; false with the reason in error.
    bool UseTls(const std::string& certificateFile, const std::string& keyFile, std::string& error);

    // Binds and listens; the port (the one chosen when port is 0), or -1 with the reason in error.
    int Listen(const std::string& host, int port, std::string& error);

    // Starts serving on ioThreads threads and returns.
    void Start(int ioThreads = 2);

    // Takes no new connections, waits (at most timeout) for the requests under way to be answered, then
    // closes every connection and joins the threads. Safe to call from any thread, more than once.
    void Stop(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace tavrel::server

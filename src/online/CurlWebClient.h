// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web client on libcurl (the command-line tool on Linux).
#include "online/ThreadedWebClient.h"

#include <memory>
#include <string>

namespace tavrel {

struct CurlClientOptions {
    // A PEM file of certificates trusted beside the system's (a self-hosted server's own); empty: the
    // system's alone.
    std::string CaFile;
};

// Each navigation runs on a thread of its own; the transport's ticks read its state. No cache (every GET
// goes to the server), certificate errors are never ignored, replies are cut at MaxReplyBytes. Redirects
// are followed as a browser does, except to a less safe scheme, and a POST never to another origin
// (scheme, host or port): its body stays with the server it was meant for. A failed navigation (refused,
// host not found, TLS error, timeout) gives a short document whose lines describe the error and hold no
// KEY=VALUE argument; an HTTP error status with a body gives that body.
class CurlWebClient final : public ThreadedWebClient {
public:
    explicit CurlWebClient(CurlClientOptions options = {});
    ~CurlWebClient() override { Stop(); }

    static WebClientFactory Factory(CurlClientOptions options = {});
    // Whether the file holds at least one PEM certificate; `why` says what is wrong when it does not.
    static bool CaFileUsable(const std::string& path, std::string& why);

private:
    // A client trusting these PEM certificates; null: the library's own.
    explicit CurlWebClient(std::shared_ptr<const std::string> trusted);
};

} // namespace tavrel

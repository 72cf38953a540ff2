// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web client on libcurl (the command-line tool on Linux).
#include "online/WebClient.h"

#include <memory>
#include <string>
#include <thread>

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
class CurlWebClient final : public WebClient {
public:
    explicit CurlWebClient(CurlClientOptions options = {});
    ~CurlWebClient() override;
    CurlWebClient(const CurlWebClient&) = delete;
    CurlWebClient& operator=(const CurlWebClient&) = delete;

    void NavigateGet(const std::string& url) override;
    void NavigatePost(const std::string& url, const std::string& body, const std::string& contentType) override;
    void Refresh() override;
    void Stop() override;
    bool Busy() const override;
    bool DocumentReady() const override;
    std::string LocationUrl() const override { return location_; }
    bool CanSaveDocument() const override { return true; }
    void SaveDocument(const std::string& path) override;
    bool DocumentCut() const override;
    std::string FailureText() const override;

    static WebClientFactory Factory(CurlClientOptions options = {});
    // Whether the file holds at least one PEM certificate; `why` says what is wrong when it does not.
    static bool CaFileUsable(const std::string& path, std::string& why);

    struct Navigation; // one request's state, shared with its thread

private:
    void Start(const std::string& url, bool post);

    std::shared_ptr<const std::string> trusted_; // the PEM certificates trusted; null: the library's own
    std::string location_ = "about:blank";
    bool lastWasPost_ = false;
    std::string lastBody_;
    std::string lastContentType_;
    std::shared_ptr<Navigation> navigation_;
    std::thread worker_;
};

} // namespace tavrel

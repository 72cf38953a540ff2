// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web client on WinHTTP (Windows builds).
#include "online/WebClient.h"

#include <memory>
#include <mutex>
#include <thread>

namespace tavrel {

// Each navigation runs on a thread of its own with WinHTTP's blocking calls; the transport's ticks read
// its state. No cache (every GET goes to the server), certificate errors are never ignored, redirects to
// a less safe scheme are not followed (WinHTTP's default), replies are cut at MaxReplyBytes. A failed
// navigation gives a short document whose lines describe the error and hold no KEY=VALUE argument; an
// HTTP error status with a body gives that body.
class WinHttpWebClient final : public WebClient {
public:
    WinHttpWebClient();
    ~WinHttpWebClient() override;
    WinHttpWebClient(const WinHttpWebClient&) = delete;
    WinHttpWebClient& operator=(const WinHttpWebClient&) = delete;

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

    static WebClientFactory Factory();

    struct Navigation; // one request's state, shared with its thread

private:
    void Start(const std::string& url, bool post);

    void* session_ = nullptr; // HINTERNET
    std::string location_ = "about:blank";
    bool lastWasPost_ = false;
    std::string lastBody_;
    std::string lastContentType_;
    std::shared_ptr<Navigation> navigation_;
    std::thread worker_;
};

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The part of a web client that runs each navigation on a thread of its own: starting, stopping and
// the state the transport's ticks read. The platform's library does the request (libcurl, WinHTTP).
#include "online/WebClient.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tavrel {

// One request as the transport asked for it.
struct NavigationRequest {
    std::string Url;
    bool Post = false;
    std::string Body;
    std::string ContentType;
};

// One navigation's state, shared by the client and its thread.
struct Navigation {
    std::mutex Lock;
    bool Finished = false;
    bool Cut = false;
    std::string Document;
    std::string Failure;
    // Set by the thread while a blocking call is under way: ends that call at once (under Lock).
    std::function<void()> Interrupt;
    std::atomic<bool> Stopped{false};

    // The thread's last step: the document (or the failure page for `failure`), under the lock.
    void Finish(std::string document, bool cut, std::string failure = {});
};

// The page a failed navigation leaves: plain lines, none of them a KEY=VALUE argument.
std::string FailurePage(const std::string& url, const std::string& reason);

class ThreadedWebClient : public WebClient {
public:
    // Runs one navigation to its end on the client's thread; it ends with Navigation::Finish unless
    // stopped.
    using Runner = std::function<void(NavigationRequest, const std::shared_ptr<Navigation>&)>;

    explicit ThreadedWebClient(Runner run) : run_(std::move(run)) {}
    // A derived client calls Stop() in its own destructor, before what its runner uses is gone.
    ~ThreadedWebClient() override { Stop(); }
    ThreadedWebClient(const ThreadedWebClient&) = delete;
    ThreadedWebClient& operator=(const ThreadedWebClient&) = delete;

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

private:
    void Start(const std::string& url, bool post);

    Runner run_;
    std::string location_ = "about:blank";
    bool lastWasPost_ = false;
    std::string lastBody_;
    std::string lastContentType_;
    std::shared_ptr<Navigation> navigation_;
    std::thread worker_;
};

} // namespace tavrel

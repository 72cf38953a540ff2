// SPDX-License-Identifier: GPL-3.0-or-later
// Navigations on threads of their own: start, stop, and the state read between two ticks.
#include "online/ThreadedWebClient.h"

#include "drivelib/Platform.h"

#include <fstream>

namespace tavrel {

std::string FailurePage(const std::string& url, const std::string& reason) {
    return "Navigation Failed\r\nThe address could not be retrieved : " + url + "\r\nReason : " + reason + "\r\n";
}

void Navigation::Finish(std::string document, bool cut, std::string failure) {
    const std::lock_guard<std::mutex> lock(Lock);
    Interrupt = nullptr;
    Document = std::move(document);
    Cut = cut;
    Failure = std::move(failure);
    Finished = true;
}

void ThreadedWebClient::Start(const std::string& url, bool post) {
    Stop();
    location_ = url;
    navigation_ = std::make_shared<Navigation>();
    NavigationRequest request{url, post, post ? lastBody_ : std::string(), lastContentType_};
    worker_ = std::thread(run_, std::move(request), navigation_);
}

void ThreadedWebClient::NavigateGet(const std::string& url) {
    lastWasPost_ = false;
    lastBody_.clear();
    Start(url, false);
}

void ThreadedWebClient::NavigatePost(const std::string& url, const std::string& body, const std::string& contentType) {
    lastWasPost_ = true;
    lastBody_ = body;
    lastContentType_ = contentType;
    Start(url, true);
}

void ThreadedWebClient::Refresh() {
    Start(location_, lastWasPost_);
}

void ThreadedWebClient::Stop() {
    if (navigation_) {
        const std::lock_guard<std::mutex> lock(navigation_->Lock);
        if (!navigation_->Finished) {
            navigation_->Stopped = true;
            if (navigation_->Interrupt)
                navigation_->Interrupt(); // ends the blocking call under way
        }
    }
    if (worker_.joinable())
        worker_.join();
    if (navigation_ && navigation_->Stopped)
        navigation_.reset();
}

bool ThreadedWebClient::Busy() const {
    if (!navigation_)
        return false;
    const std::lock_guard<std::mutex> lock(navigation_->Lock);
    return !navigation_->Finished;
}

bool ThreadedWebClient::DocumentReady() const {
    if (!navigation_)
        return false;
    const std::lock_guard<std::mutex> lock(navigation_->Lock);
    return navigation_->Finished;
}

bool ThreadedWebClient::DocumentCut() const {
    if (!navigation_)
        return false;
    const std::lock_guard<std::mutex> lock(navigation_->Lock);
    return navigation_->Cut;
}

std::string ThreadedWebClient::FailureText() const {
    if (!navigation_)
        return {};
    const std::lock_guard<std::mutex> lock(navigation_->Lock);
    return navigation_->Finished ? navigation_->Failure : std::string();
}

void ThreadedWebClient::SaveDocument(const std::string& path) {
    if (!navigation_)
        return;
    std::ofstream file(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    if (!file)
        return;
    const std::lock_guard<std::mutex> lock(navigation_->Lock);
    file.write(navigation_->Document.data(), std::streamsize(navigation_->Document.size()));
}

} // namespace tavrel

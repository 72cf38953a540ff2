// SPDX-License-Identifier: GPL-3.0-or-later
// The web transport's retrieval: navigation, the poll timer's ticks, the reply and its callback.
#include "online/CheckServer.h"
#include "protocol/RecordKeys.h"
#include "protocol/RecordLine.h"

#include "drivelib/Platform.h"
#include "online/TransportFiles.h"
#include "text/BoundedFormat.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tavrel {

namespace {

constexpr const char* PostContentType = "application/x-www-form-urlencoded";

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(PathFromUtf8(path), error);
}

bool RemoveFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::remove(PathFromUtf8(path), error);
}

} // namespace

CheckServer::CheckServer(LogOutput& log, bool recreateBrowser, std::string instanceName, ServerReplyCallback callback,
                         WebClientFactory makeClient, PollDriver driver)
    : log_(log), recreateBrowser_(recreateBrowser), callback_(std::move(callback)), makeClient_(std::move(makeClient)),
      instanceName_(std::move(instanceName)) {
    if (driver.MakeTimer)
        pollTimer_ = driver.MakeTimer([this] { PollTimerTick(); });
    SetPollTimer(false);
    pollTag_ = 0;
    if (!recreateBrowser_)
        HardRefresh();
    tempFilePath_ = TransportFilePath(instanceName_);
}

CheckServer::~CheckServer() {
    *alive_ = false;
    SetPollTimer(false);
    pollTimer_.reset();
    browser_.reset();
    if (FileExists(tempFilePath_))
        RemoveFile(tempFilePath_);
}

void CheckServer::Print(const char* format, ...) {
    char line[TransportLineSize];
    va_list args;
    va_start(args, format);
    FormatInto(line, sizeof line, format, args);
    va_end(args);
    log_.PrintDebug("%s", line);
}

void CheckServer::SetPollTimer(bool enabled) {
    pollEnabled_ = enabled;
    if (!pollTimer_)
        return;
    pollTimer_->SetRunning(enabled);
}

const std::string& CheckServer::Url(int index) const {
    return urls_[std::size_t(std::clamp(index, 1, 3) - 1)];
}

const std::string& CheckServer::Post(int index) const {
    return posts_[std::size_t(std::clamp(index, 1, 3) - 1)];
}

bool CheckServer::StartRetrieval(const std::string& url1, const std::string& url2, const std::string& url3,
                                 const std::string& post1, const std::string& post2, const std::string& post3) {
    if (pollEnabled_)
        return false;
    urls_[0] = url1;
    urls_[1] = url2;
    urls_[2] = url3;
    posts_[0] = post1;
    posts_[1] = post2;
    posts_[2] = post3;
    urlIndex_ = 1;
    return NavigateUrl(urls_[0], posts_[0]);
}

bool CheckServer::NavigateUrl(const std::string& url, const std::string& post) {
    if (recreateBrowser_)
        HardRefresh();
    if (!browser_) {
        SetPollTimer(false);
        pollTag_ = 0;
        Print("ERROR : URL%d [%s] has been rejected...", urlIndex_, url.c_str());
        return false;
    }
    if (!recreateBrowser_ && browser_->LocationUrl() == url) {
        Print("=> SOFT_REFRESH URL%d [%s]...", urlIndex_, url.c_str());
        browser_->Refresh();
    } else {
        Print("=> Navigating to URL%d [%s]...", urlIndex_, url.c_str());
        if (post.empty())
            browser_->NavigateGet(url);
        else
            WebPostData(url, post);
    }
    SetPollTimer(true);
    pollTag_ = 0;
    return true;
}

void CheckServer::WebPostData(const std::string& url, const std::string& post) {
    if (browser_)
        browser_->NavigatePost(url, post, PostContentType);
}

void CheckServer::HardRefresh() {
    SetPollTimer(false);
    if (browser_) {
        Print("HARD_REFRESH executed");
        browser_.reset();
    }
    if (makeClient_)
        browser_ = makeClient_();
    if (!browser_)
        Print("FATAL ERROR : Creation of new TCppWebBrowser failed");
}

void CheckServer::PollTimerTick() {
    if (!pollEnabled_)
        return;
    ++pollTag_;
    if (pollTag_ >= PollTicksPerUrl) {
        pollTag_ = 0;
        if (browser_)
            browser_->Stop();
        NavigateUrl(Url(urlIndex_), Post(urlIndex_));
        return;
    }
    if (!RetrieveDocument())
        return;
    Print("***");
    Print("File retrieved URL%d: [%s]", urlIndex_, Url(urlIndex_).c_str());
    // No tick may arrive while the callback runs: it writes to the status window, which processes
    // pending window messages.
    SetPollTimer(false);
    const std::shared_ptr<bool> alive = alive_;
    const bool finished = callback_ ? callback_(replyList_, urlIndex_) : true;
    if (!*alive)
        return; // the owner destroyed this transport inside its callback
    // Lent to the callback only: a 1 MiB reply of short lines (16 MB of strings) is not held on to. A new,
    // empty list, not "= {}", which assigns no lines and keeps the memory.
    replyList_ = std::vector<std::string>();
    if (finished || urlIndex_ >= 3) {
        pollTag_ = 0;
    } else {
        ++urlIndex_;
        SetPollTimer(true);
        pollTag_ = PollTagNextUrl;
    }
    Print("***");
}

bool CheckServer::RetrieveDocument() {
    if (!browser_ || browser_->Busy() || !browser_->DocumentReady() || browser_->LocationUrl() == "about:blank")
        return false;
    if (FileExists(tempFilePath_) && !RemoveFile(tempFilePath_))
        Print("FATAL ERROR : Unable to delete TempFile - PRE-PROCESSING");
    replyList_.clear();
    if (!browser_->CanSaveDocument()) {
        replyList_.push_back(protocol::KeyValueLine(protocol::ReplyKey::Error, "HTML_RETRIEVAL_ERROR"));
        return true;
    }
    Print("Transferring downloaded content to destination object...");
    browser_->SaveDocument(tempFilePath_);
    const bool cut = browser_->DocumentCut();
    bool fileCut = false;
    if (FileExists(tempFilePath_) && ReadReplyLines(tempFilePath_, MaxReplyBytes, replyList_, fileCut)) {
        if (cut || fileCut)
            Print("** WARNING : Reply longer than %zu bytes, the rest has been discarded", MaxReplyBytes);
        if (!RemoveFile(tempFilePath_))
            Print("FATAL ERROR : Unable to delete TempFile - POST-PROCESSING");
    } else {
        Print("ERROR : Unable to load temporary HTML file");
        replyList_.push_back(protocol::KeyValueLine(protocol::ReplyKey::Error, "TEMP_FILE_NOT_EXIST_OPEN_FAILED"));
    }
    return true;
}

} // namespace tavrel

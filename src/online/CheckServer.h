// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's web transport: a list of up to three addresses tried one after the other, watched
// once a second, each reply handed to the owner as its lines.
#include "online/WebClient.h"
#include "output/LogOutput.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavrel {

// The owner's callback: the lines of one reply and the index (1-3) of its address. True ends the
// retrieval; false asks for the next address.
using ServerReplyCallback = std::function<bool(const std::vector<std::string>& lines, int urlIndex)>;

constexpr int PollIntervalMs = 1000;
constexpr int PollTicksPerUrl = 30;            // a URL without a document after this many ticks is requested again
constexpr int PollTagNextUrl = 255;            // the tick counter that makes the next tick move to the next URL
constexpr std::size_t TransportLineSize = 500; // formatting space of one transport message

// A repeating timer that ticks a transport every PollIntervalMs while it runs.
class PollTimer {
public:
    virtual ~PollTimer() = default;
    virtual void SetRunning(bool running) = 0;
};
using PollTimerMaker = std::unique_ptr<PollTimer> (*)(std::function<void()> tick);

// Who drives the poll timer: a timer of its own (the window's QTimer), or the caller through
// PollTimerTick (the command-line tool, tests).
struct PollDriver {
    PollTimerMaker MakeTimer = nullptr; // null: the caller ticks
    // A QTimer; defined by the Qt part of the online services (tavrel_online_qt).
    static const PollDriver OwnTimer;
    static const PollDriver Caller;
};
inline const PollDriver PollDriver::Caller{};

class CheckServer final {
public:
    CheckServer(LogOutput& log, bool recreateBrowser, std::string instanceName, ServerReplyCallback callback,
                WebClientFactory makeClient, PollDriver driver = PollDriver::OwnTimer);
    ~CheckServer();
    CheckServer(const CheckServer&) = delete;
    CheckServer& operator=(const CheckServer&) = delete;

    bool StartRetrieval(const std::string& url1, const std::string& url2, const std::string& url3,
                        const std::string& post1, const std::string& post2, const std::string& post3);
    bool NavigateUrl(const std::string& url, const std::string& post);
    void WebPostData(const std::string& url, const std::string& post);
    void HardRefresh();
    void PollTimerTick();
    bool RetrieveDocument();

    bool PollTimerEnabled() const { return pollEnabled_; }
    int PollTimerTag() const { return pollTag_; }
    int UrlIndex() const { return urlIndex_; }
    const std::string& InstanceName() const { return instanceName_; }
    const std::string& TempFilePath() const { return tempFilePath_; }
    const std::vector<std::string>& ReplyList() const { return replyList_; }
    WebClient* Browser() const { return browser_.get(); }

private:
    void SetPollTimer(bool enabled);
    const std::string& Url(int index) const;
    const std::string& Post(int index) const;
    void Print(const char* format, ...) TAVREL_PRINTF(2, 3);

    LogOutput& log_;
    std::unique_ptr<PollTimer> pollTimer_; // null when the caller drives the ticks
    bool pollEnabled_ = false;
    int pollTag_ = 0;
    std::vector<std::string> replyList_;
    std::unique_ptr<WebClient> browser_;
    std::string urls_[3];
    std::string posts_[3];
    int urlIndex_ = 1;
    std::string tempFilePath_;
    bool recreateBrowser_;
    ServerReplyCallback callback_;
    WebClientFactory makeClient_;
    std::string instanceName_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tavrel

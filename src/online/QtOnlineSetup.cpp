// SPDX-License-Identifier: GPL-3.0-or-later
// The online services on Qt: the transports' QTimer, the event loop the command-line tool waits in, and
// the QtNetwork client.
#include "online/NetworkWebClient.h"
#include "online/OnlineSetup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdlib>
#include <optional>

namespace tavrel {

namespace {

class QtPollTimer final : public PollTimer {
public:
    explicit QtPollTimer(std::function<void()> tick) {
        timer_.setInterval(PollIntervalMs);
        QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
    }
    void SetRunning(bool running) override {
        if (running)
            timer_.start();
        else
            timer_.stop();
    }

private:
    QTimer timer_;
};

std::unique_ptr<PollTimer> MakeQtPollTimer(std::function<void()> tick) {
    return std::make_unique<QtPollTimer>(std::move(tick));
}

// The event loop of the process; a process without an application object gets one for as long as this
// object lives.
class QtReplyWait final : public ReplyWait {
public:
    QtReplyWait() {
        if (!QCoreApplication::instance())
            application_.emplace(argc_, argv_);
    }
    void Wait(std::chrono::milliseconds span) override {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < span.count())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents,
                                            int(std::max<qint64>(1, span.count() - clock.elapsed())));
    }

private:
    int argc_ = 1;
    char name_[16] = "tavrel-cli";
    char* argv_[2] = {name_, nullptr};
    std::optional<QCoreApplication> application_;
};

} // namespace

const PollDriver PollDriver::OwnTimer{&MakeQtPollTimer};

OnlineSetup OnlineSetup::FromEnvironment(const std::string& serverAddress) {
    NetworkClientOptions client;
    if (const char* caFile = std::getenv("TAVREL_CA_FILE"); caFile && *caFile)
        client.CaFile = caFile;
    return OnlineSetup{OnlineEndpoints::FromEnvironment(serverAddress), NetworkWebClient::Factory(client),
                       PollDriver::OwnTimer, [] { return std::make_unique<QtReplyWait>(); }};
}

bool OnlineSetup::TrustCaFile(const std::string& file, std::string& why) {
    if (!NetworkWebClient::CaFileUsable(file, why))
        return false;
    MakeClient = NetworkWebClient::Factory(NetworkClientOptions{file});
    return true;
}

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The online services on Qt (the window): the transports' QTimer, the wait that turns the event loop, and
// the QtNetwork client.
#include "online/NetworkWebClient.h"
#include "online/OnlineSetup.h"
#include "online/QtReplyWait.h"

#include <QTimer>
#include <cstdlib>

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

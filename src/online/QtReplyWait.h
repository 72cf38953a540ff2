// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wait between two ticks that turns the Qt event loop, for clients and servers living on it.
#include "online/OnlineSetup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <optional>

namespace tavrel {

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

} // namespace tavrel

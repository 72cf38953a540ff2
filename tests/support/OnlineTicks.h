// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drives a transport's poll timer from a test: between two ticks the event loop runs until the web
// client has finished (or a short real wait passed), so no test waits the transport's real seconds.
#include "online/CheckServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace tavrel::test {

// Runs the event loop for `ms` real milliseconds.
inline void PumpFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 2);
}

// Runs the event loop until `done` holds or `maxMs` passed; whether it holds.
template <typename Condition> bool PumpUntil(Condition done, int maxMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= maxMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Runs the event loop until the client is idle or `maxMs` passed.
inline void SettleClient(const CheckServer& server, int maxMs = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < maxMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const WebClient* client = server.Browser();
        if (!client || !client->Busy())
            return;
    }
}

// Ticks until the retrieval is over or `maxTicks` ticks have passed; returns the ticks made.
inline int TickUntilIdle(CheckServer& server, int maxTicks = 100, int settleMs = 3000) {
    int ticks = 0;
    while (server.PollTimerEnabled() && ticks < maxTicks) {
        SettleClient(server, settleMs);
        server.PollTimerTick();
        ++ticks;
    }
    return ticks;
}

} // namespace tavrel::test

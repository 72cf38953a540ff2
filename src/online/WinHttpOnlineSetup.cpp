// SPDX-License-Identifier: GPL-3.0-or-later
// The online services on Windows: the WinHTTP client; the command-line tool sleeps between two ticks, as
// the client works on threads of its own.
#include "online/OnlineSetup.h"
#include "online/WinHttpWebClient.h"

#include <thread>

namespace tavrel {

namespace {

class SleepingWait final : public ReplyWait {
public:
    void Wait(std::chrono::milliseconds span) override { std::this_thread::sleep_for(span); }
};

} // namespace

OnlineSetup OnlineSetup::FromEnvironment() {
    return OnlineSetup{OnlineEndpoints::FromEnvironment(), WinHttpWebClient::Factory(), PollDriver::Caller,
                       [] { return std::make_unique<SleepingWait>(); }};
}

} // namespace tavrel

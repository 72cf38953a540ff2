// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command-line tool's wait between two ticks for a web client that works on threads of its own.
#include "online/OnlineSetup.h"

#include <thread>

namespace tavrel {

class SleepingWait final : public ReplyWait {
public:
    void Wait(std::chrono::milliseconds span) override { std::this_thread::sleep_for(span); }
};

} // namespace tavrel

// A test clock that never waits.
#pragma once
#include "drivelib/Clock.h"

#include <vector>

namespace tavrel::test {

// A clock that never waits: sleeps advance the tick count and are recorded.
class FakeClock final : public Clock {
public:
    std::uint32_t Now = 0;
    std::uint32_t StepPerReading = 0; // added after every TickCount reading
    std::vector<std::uint32_t> Sleeps;

    std::uint32_t TickCount() override {
        const std::uint32_t now = Now;
        Now += StepPerReading;
        return now;
    }
    void Sleep(std::uint32_t milliseconds) override {
        Sleeps.push_back(milliseconds);
        Now += milliseconds;
    }
};

} // namespace tavrel::test

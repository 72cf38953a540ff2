// The drive library's time source, replaceable in tests.
#pragma once
#include <cstdint>

namespace tavrel {

// Time source of the drive library: a millisecond tick count and a sleep. Tests inject their own
// so that retries and emulated latency are counted, not waited for.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint32_t TickCount() = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
};

// The process's real clock (steady clock, thread sleep).
Clock& SystemClock();

} // namespace tavrel

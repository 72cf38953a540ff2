// The system clock: a millisecond tick count and a sleep.
#include "drivelib/Clock.h"

#include <chrono>
#include <thread>

namespace tavrel {
namespace {

class SteadyClock final : public Clock {
public:
    std::uint32_t TickCount() override {
        using namespace std::chrono;
        return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void Sleep(std::uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

} // namespace

Clock& SystemClock() {
    static SteadyClock clock;
    return clock;
}

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up checkpoints on standard error, only when TAVREL_START_TIMES is set.
#include "app/gui/StartupTimes.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tavrel {

namespace {

double Milliseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

} // namespace

void StartupMark(const char* what) {
    static const bool on = std::getenv("TAVREL_START_TIMES") != nullptr;
    if (!on)
        return;
    static const double first = Milliseconds(CLOCK_MONOTONIC);
    std::fprintf(stderr, "start: %s at %.1f ms (cpu %.1f ms)\n", what, Milliseconds(CLOCK_MONOTONIC) - first,
                 Milliseconds(CLOCK_PROCESS_CPUTIME_ID));
}

} // namespace tavrel

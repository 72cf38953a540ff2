// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up checkpoints on standard error, only when TAVREL_START_TIMES is set (for profiling).
#pragma once

namespace tavrel {

// Writes "start: WHAT at N ms (cpu N ms)" to standard error: wall time since the first checkpoint and
// the process's CPU time so far. Does nothing unless TAVREL_START_TIMES is set.
void StartupMark(const char* what);

} // namespace tavrel

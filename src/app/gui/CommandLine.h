// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop program's own command-line options, answered before any window opens.
#include <iosfwd>
#include <optional>

namespace tavrel {

// Answers --help and --version (and -h, -V) on out and returns the exit code; returns nothing when the
// window should open. Options of the toolkit (-platform, -style, ...) are left to it.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out);

} // namespace tavrel

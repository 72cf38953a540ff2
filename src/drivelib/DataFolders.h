// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the shipped data (drive profiles, the manual) is found at run time.
#include <string>
#include <vector>

namespace tavrel {

// The folders that may hold the shipped data, first match wins: the installed layout relative to the
// running program (bin/../share/tavrel), then the build tree's staged copy for a program run from its
// build folder. No source-tree path is compiled in.
std::vector<std::string> DataFolders();

// The folder of the running program, or "" where the system does not say.
std::string ProgramFolder();

} // namespace tavrel

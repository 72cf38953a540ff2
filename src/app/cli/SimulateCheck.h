// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The profiles named with --simulate, checked before the run: a wrong name or path is a usage error.
#include <optional>
#include <string>
#include <vector>

namespace tavrel::cli {

// The names of the shipped profiles (the .json files of the profile folders), sorted, without ".json".
std::vector<std::string> ShippedProfileNames(const std::vector<std::string>& profileFolders);

// Empty when every profile loads; otherwise the message for the first that does not: what was given,
// where it was looked for, why it failed, and the shipped profile names, on one line.
std::optional<std::string> SimulateProblem(const std::vector<std::string>& profiles,
                                           const std::vector<std::string>& profileFolders);

} // namespace tavrel::cli

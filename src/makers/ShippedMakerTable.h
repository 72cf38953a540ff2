// SPDX-License-Identifier: GPL-3.0-or-later
// The maker table shipped with the programs (maker-ids.tsv in the data folder), loaded once.
#pragma once
#include "makers/MakerTable.h"

#include <string>
#include <vector>

namespace tavrel {

constexpr const char* MakerTableFileName = "maker-ids.tsv";

// The shipped table as loaded: its rows, the file it came from, and what went wrong (no file found,
// a fault in the file). A table with faults is not used at all: every lookup then gives no name.
struct ShippedMakers {
    MakerTable Table;
    std::string Path;
    std::vector<std::string> Problems;
};

// Loads the table from the first data folder that holds it, on first use (thread-safe); later calls
// return the same table.
const ShippedMakers& ShippedMakerTable();

// Reads and parses a table file; a missing or unreadable file or a fault is a problem, not an end.
ShippedMakers LoadMakerTableFile(const std::string& path);

} // namespace tavrel

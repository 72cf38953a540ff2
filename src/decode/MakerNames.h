// SPDX-License-Identifier: GPL-3.0-or-later
// The company a disc's ID names, from the shipped maker table.
#pragma once
#include "makers/MakerTable.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// The company the shipped table (maker-ids.tsv, loaded once) gives for an ID; nothing for an unknown ID
// or when the table could not be loaded. DVD and BD: the ID's raw bytes (padding trimmed here; a
// DVD-R/-RW ID also matches by its first word). CD: the lead-in start "MM:SS:FF" (the frame rounded
// down to its ten here). The name is UTF-8 without control characters; show it as plain text.
std::optional<std::string> LookUpMaker(MakerFamily family, std::string_view id);

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The company a stored disc's manufacturer ID names, for the pages beside the ID.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tavrel::server {

// The shipped maker table's company for a record's DISC_TYPE and MANUFACTURER_ID (the family from the
// disc type: "DVD+...", "DVD-...", "BD-...", "CD-..."; a CD's ID as "97:24:01" or "97m24s01f"); nothing
// for an unknown family or ID. UTF-8 without control characters.
std::optional<std::string> MakerNameOf(std::string_view discType, std::string_view manufacturerId);

} // namespace tavrel::server

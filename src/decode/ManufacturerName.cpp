// SPDX-License-Identifier: GPL-3.0-or-later
// The company behind a BD manufacturer ID or a CD-R/RW ATIP lead-in.
#include "decode/ManufacturerName.h"

namespace tavrel {

// No maker table is built into this program yet: every code is unknown, and the sheets, reports and JSON
// show no name rather than a guessed one.
std::optional<std::string> ManufacturerNameOf(MakerIdFamily, const std::string&) {
    return std::nullopt;
}

} // namespace tavrel

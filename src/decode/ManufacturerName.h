// SPDX-License-Identifier: GPL-3.0-or-later
// The company behind a BD manufacturer ID or a CD-R/RW ATIP lead-in: the one place the BD and CD paths ask.
#pragma once
#include <optional>
#include <string>

namespace tavrel {

enum class MakerIdFamily { Bd, CdAtip };

// The company's name for a BD manufacturer ID ("VERBAT") or an ATIP lead-in start ("97:24:01"); empty when
// the code is unknown.
std::optional<std::string> ManufacturerNameOf(MakerIdFamily family, const std::string& id);

} // namespace tavrel

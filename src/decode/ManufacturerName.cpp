// SPDX-License-Identifier: GPL-3.0-or-later
// The company behind a BD manufacturer ID or a CD-R/RW ATIP lead-in.
#include "decode/ManufacturerName.h"

#include "decode/MakerNames.h"

namespace tavrel {

std::optional<std::string> ManufacturerNameOf(MakerIdFamily family, const std::string& id) {
    return LookUpMaker(family == MakerIdFamily::Bd ? MakerFamily::Bd : MakerFamily::CdAtip, id);
}

} // namespace tavrel

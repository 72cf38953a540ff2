// SPDX-License-Identifier: GPL-3.0-or-later
// Lookups in the shipped maker table.
#include "decode/MakerNames.h"

#include "makers/ShippedMakerTable.h"

namespace tavrel {

std::optional<std::string> LookUpMaker(MakerFamily family, std::string_view id) {
    return ShippedMakerTable().Table.Find(family, id);
}

} // namespace tavrel

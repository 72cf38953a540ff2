// SPDX-License-Identifier: GPL-3.0-or-later
// The BD-R/-RE description: the first Disc Information unit to disc type, layers, IDs and identifier.
#pragma once
#include "decode/DiscDescription.h"
#include "decode/DiscTypeTexts.h"
#include "drivelib/MmcReplies.h"

#include <cstdint>

namespace tavrel {

// The disc type texts of a recordable BD, or null when the kind and layer count name none (BD-ROM, an
// unknown disc type, no layer, more layers than the kind has).
const DiscTypeTexts* BdDiscTypeTexts(BdDiscKind kind, int layers);

// Describes a parsed Disc Information of a BD-R or BD-RE with the blank capacity the drive reported (0:
// it reported none) and the drive's current profile. A layer count the disc type does not have gives an
// unidentified description whose messages say so.
DiscDescription DescribeBdDiscInformation(const BdDiscInformation& info, std::uint32_t capacity,
                                          std::uint16_t currentProfile);

} // namespace tavrel

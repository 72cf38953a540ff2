// SPDX-License-Identifier: GPL-3.0-or-later
// The BD-R/-RE decoder: DecodeBd and the blank capacity read.
#pragma once
#include "decode/DecodeContext.h"
#include "drivelib/MmcReplies.h"

#include <cstdint>
#include <span>

namespace tavrel {

// The blank capacity in sectors: the current/maximum descriptor of READ FORMAT CAPACITIES, else the free
// blocks of track 1 from READ TRACK INFORMATION; 0 when the drive reports neither.
std::uint32_t ReadBlankCapacity(DecodeContext& context);

// Identifies a BD-R or BD-RE from its Disc Information reply (already read and parsed without fault): lists
// the first unit, reads the blank capacity, has the disc described (DescribeBdDiscInformation) and applies
// the description to the BD sheet and the record, then lists the drive's write speeds. Reports success.
bool DecodeBd(DecodeContext& context, const BdDiscInformation& info, std::uint16_t currentProfile);

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The CD-R/-RW decoder: DecodeCd.
#pragma once
#include "decode/DecodeContext.h"
#include "drivelib/MmcReplies.h"

#include <span>

namespace tavrel {

// Identifies a CD-R or CD-RW from its ATIP reply (already read and parsed without fault): lists the reply,
// has the disc described (DescribeAtip) and applies the description to the CD sheet and the record, then
// lists the drive's write speeds. Reports success.
bool DecodeCd(DecodeContext& context, std::span<const std::uint8_t> reply, const AtipInformation& atip);

} // namespace tavrel

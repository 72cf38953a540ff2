// SPDX-License-Identifier: GPL-3.0-or-later
// The CD-R/-RW description: the ATIP to disc type, sub-type, lead-in and lead-out, dye, capacity and identifier.
#pragma once
#include "decode/DiscDescription.h"
#include "drivelib/MmcReplies.h"

#include <cstdint>

namespace tavrel {

// The block address of an ATIP time: (minute x 60 + second) x 75 + frame - 150, less 450,000 from minute 90
// on (the lead-in lies before address 0).
std::int32_t AtipBlockAddress(const AtipTime& time);

// The blank capacity in sectors: the last possible lead-out start as a block address less the two run-out
// blocks; 0 when that leaves nothing.
std::uint32_t AtipCapacity(const AtipTime& lastLeadOutStart);

// Describes a parsed ATIP without fault. Times that are no times (a second of 60 or more, a frame of 75 or
// more, a lead-out that leaves no capacity) give an unidentified description whose messages say so.
DiscDescription DescribeAtip(const AtipInformation& atip);

} // namespace tavrel

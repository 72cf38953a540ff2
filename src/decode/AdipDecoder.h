// The DVD+R/+RW decoder: DecodeAdip and its two ADIP read methods.
#pragma once
#include "decode/DecodeContext.h"

#include <cstdint>

namespace tavrel {

// The family hint of the identification run: which DVD+ feature was current.
enum class PlusHint : int { DvdPlusR = 1, DvdPlusRw = 2 };

struct AdipRead {
    bool Succeeded = false;
    std::uint32_t Capacity = 0; // sectors; 0 when the method cannot tell
};

// Method 1: READ DVD STRUCTURE format 11h, the ADIP itself.
AdipRead ReadAdipMethod1(DecodeContext& context, MediaCodeBuffer& buffer);
// Method 2: format 00h, the lead-in's copy of the ADIP on a written disc.
AdipRead ReadAdipMethod2(DecodeContext& context, MediaCodeBuffer& buffer, PlusHint hint);

// Identifies a DVD+R, DVD+R DL or DVD+RW disc: reads and lists the block, has it described
// (DescribeAdipBlock) and applies the description to the plus sheet, the record and the paste text,
// then lists the drive's write speeds. Reports success.
bool DecodeAdip(DecodeContext& context, PlusHint hint);

} // namespace tavrel

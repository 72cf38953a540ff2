// The DVD-R/-RW decoder: DecodePrerecorded.
#pragma once
#include "decode/DecodeContext.h"

namespace tavrel {

// Identifies a DVD-R or DVD-RW disc from the pre-recorded information already read into `response`
// (READ DVD STRUCTURE format 0Eh): lists it, has it described (DescribePrerecordedBlock) and applies
// the description to the minus sheet, the record and the paste text, then lists the drive's write
// speeds. Every byte pattern yields texts, so it always reports success.
bool DecodePrerecorded(DecodeContext& context, MediaCodeBuffer& response);

} // namespace tavrel

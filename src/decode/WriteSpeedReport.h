// The drive's write speeds for the disc: GET PERFORMANCE and MODE SENSE page 2Ah.
#pragma once
#include "decode/DecodeContext.h"

#include <cstdint>

namespace tavrel {

// Lists the write speeds the selected drive offers for the identified disc (GET PERFORMANCE and the
// older MODE SENSE page 2Ah) in the drive capabilities window; the valid GET PERFORMANCE speeds go
// into the record.
void WriteSpeedReport(DecodeContext& context);

// One descriptor line; true when the speed matched no nominal speed of the disc family.
bool DescriptorLine(DecodeContext& context, DriveSpeed::Source source, int index, std::uint32_t kbps,
                    std::uint8_t rotation);

// "[CLV/Non-Pure CAV]", "[Pure CAV]" or "[Unknown]".
const char* RotationText(std::uint8_t rotation);

} // namespace tavrel

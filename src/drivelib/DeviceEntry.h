// One entry of the device table: identity and address of a scanned device.
#pragma once
#include "drivelib/CommandOutcome.h"
#include "drivelib/RequestBlock.h"
#include "drivelib/backends/Transport.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tavrel {

// One scanned device, addressed by its DriveLibraryID (its position in the table, from 1).
struct DeviceEntry {
    CommandOutcome Outcome;
    std::int32_t TraceLevel = 0;
    std::int32_t TraceFilter = 0;
    RequestBlock Request;
    std::uint32_t SystemError = 0; // of the last failed device call; cleared with the request block
    float ElapsedSeconds = 0.0f;
    bool TimedOut = false;       // the last command timed out
    std::uint32_t LostError = 0; // ENODEV, ENXIO or EIO of a device call that found the drive gone
    DeviceAddress Address{};     // adapter (port), path id (bus), target id, LUN
    std::unique_ptr<Transport> Handle;

    std::string DriveLetter; // the device node path; "?:" when unknown
    std::string VendorId;    // INQUIRY bytes 8..15 as returned, not trimmed
    std::string ProductId;   // INQUIRY bytes 16..31 as returned, not trimmed
};

} // namespace tavrel

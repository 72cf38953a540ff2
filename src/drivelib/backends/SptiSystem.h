// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows calls of the SCSI pass-through back-end, behind a seam for tests.
#pragma once
#include <cstdint>
#include <string>

namespace tavrel {

// Control codes of the pass-through (the values of the Windows DDK's CTL_CODE macros).
constexpr std::uint32_t IoctlScsiPassThrough = 0x0004D004;       // IOCTL_SCSI_PASS_THROUGH
constexpr std::uint32_t IoctlScsiPassThroughDirect = 0x0004D014; // IOCTL_SCSI_PASS_THROUGH_DIRECT
constexpr std::uint32_t IoctlScsiGetAddress = 0x00041018;        // IOCTL_SCSI_GET_ADDRESS
constexpr std::uint32_t ErrorSemaphoreTimeout = 121;             // ERROR_SEM_TIMEOUT
constexpr std::uint32_t ErrorAccessDenied = 5;                   // ERROR_ACCESS_DENIED
constexpr unsigned ErrorModeFailCriticalErrors = 0x0001;         // SEM_FAILCRITICALERRORS

// The system calls of the Windows pass-through, so that tests can stand in for the system.
class SptiSystem {
public:
    using Handle = std::intptr_t;
    static constexpr Handle NoHandle = -1;

    virtual ~SptiSystem() = default;
    // GetLogicalDrives: bit 0 is A:, bit 2 is C:, ...
    virtual std::uint32_t LogicalDrives() = 0;
    // GetDriveTypeW("X:\\") == DRIVE_CDROM.
    virtual bool IsCdRomDrive(char letter) = 0;
    // CreateFileW(path, read [+ write], share read and write, existing only); NoHandle on failure with
    // the error in LastError().
    virtual Handle Open(const std::string& path, bool write) = 0;
    // CreateFileW(path, no access rights, share read, existing only): enough for the address query.
    virtual Handle OpenForQuery(const std::string& path) = 0;
    virtual void Close(Handle handle) = 0;
    // DeviceIoControl with one buffer for input and output; false with the error in LastError().
    virtual bool DeviceControl(Handle handle, std::uint32_t code, void* in, std::uint32_t inSize, void* out,
                               std::uint32_t outSize, std::uint32_t& returned) = 0;
    virtual std::uint32_t LastError() const = 0;
    // SetErrorMode: the previous mode.
    virtual unsigned SetErrorMode(unsigned mode) = 0;
    // The system's message for an error code.
    virtual std::string ErrorText(std::uint32_t error) const = 0;
};

#ifdef _WIN32
// The real system.
SptiSystem& WindowsSptiSystem();
#endif

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows calls of the SCSI pass-through back-end (Windows builds only).
#include "drivelib/backends/SptiSystem.h"

#include "drivelib/WideText.h"
#include "drivelib/backends/SptiBackend.h"

#include <windows.h>
// after windows.h, whose types they use:
#include <ntddscsi.h>
#include <winioctl.h>

#include <cstddef>

namespace tavrel {

static_assert(IoctlScsiPassThrough == IOCTL_SCSI_PASS_THROUGH);
static_assert(IoctlScsiPassThroughDirect == IOCTL_SCSI_PASS_THROUGH_DIRECT);
static_assert(IoctlScsiGetAddress == IOCTL_SCSI_GET_ADDRESS);
static_assert(ErrorSemaphoreTimeout == ERROR_SEM_TIMEOUT);
static_assert(ErrorAccessDenied == ERROR_ACCESS_DENIED);
static_assert(ErrorModeFailCriticalErrors == SEM_FAILCRITICALERRORS);
// The layout table of the header is the system's structure.
static_assert(sizeof(SCSI_PASS_THROUGH) == NativePassThrough.HeaderLength);
static_assert(offsetof(SCSI_PASS_THROUGH, ScsiStatus) == PassThroughField::ScsiStatus);
static_assert(offsetof(SCSI_PASS_THROUGH, CdbLength) == PassThroughField::CdbLength);
static_assert(offsetof(SCSI_PASS_THROUGH, SenseInfoLength) == PassThroughField::SenseInfoLength);
static_assert(offsetof(SCSI_PASS_THROUGH, DataIn) == PassThroughField::DataIn);
static_assert(offsetof(SCSI_PASS_THROUGH, DataTransferLength) == PassThroughField::DataTransferLength);
static_assert(offsetof(SCSI_PASS_THROUGH, TimeOutValue) == PassThroughField::TimeOutValue);
static_assert(offsetof(SCSI_PASS_THROUGH, DataBufferOffset) == NativePassThrough.DataBufferOffset);
static_assert(sizeof(SCSI_PASS_THROUGH::DataBufferOffset) == NativePassThrough.OffsetWidth);
static_assert(offsetof(SCSI_PASS_THROUGH, SenseInfoOffset) == NativePassThrough.SenseInfoOffset);
static_assert(offsetof(SCSI_PASS_THROUGH, Cdb) == NativePassThrough.Cdb);
static_assert(offsetof(SCSI_ADDRESS, PortNumber) == ScsiAddressField::PortNumber);
static_assert(offsetof(SCSI_ADDRESS, Lun) == ScsiAddressField::Lun);

namespace {

class WindowsSystem final : public SptiSystem {
public:
    std::uint32_t LogicalDrives() override { return ::GetLogicalDrives(); }
    bool IsCdRomDrive(char letter) override {
        const wchar_t root[] = {wchar_t(letter), L':', L'\\', L'\0'};
        return ::GetDriveTypeW(root) == DRIVE_CDROM;
    }
    Handle Open(const std::string& path, bool write) override {
        const HANDLE handle = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | (write ? GENERIC_WRITE : 0),
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            lastError_ = ::GetLastError();
            return NoHandle;
        }
        return reinterpret_cast<Handle>(handle);
    }
    Handle OpenForQuery(const std::string& path) override {
        const HANDLE handle =
            ::CreateFileW(WideFromUtf8(path).c_str(), 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            lastError_ = ::GetLastError();
            return NoHandle;
        }
        return reinterpret_cast<Handle>(handle);
    }
    void Close(Handle handle) override {
        if (handle != NoHandle)
            ::CloseHandle(reinterpret_cast<HANDLE>(handle));
    }
    bool DeviceControl(Handle handle, std::uint32_t code, void* in, std::uint32_t inSize, void* out,
                       std::uint32_t outSize, std::uint32_t& returned) override {
        DWORD bytes = 0;
        const bool done =
            ::DeviceIoControl(reinterpret_cast<HANDLE>(handle), code, in, inSize, out, outSize, &bytes, nullptr);
        lastError_ = done ? 0 : ::GetLastError();
        returned = bytes;
        return done;
    }
    std::uint32_t LastError() const override { return lastError_; }
    unsigned SetErrorMode(unsigned mode) override { return ::SetErrorMode(mode); }
    std::string ErrorText(std::uint32_t error) const override { return WindowsErrorMessage(error); }

private:
    std::uint32_t lastError_ = 0;
};

} // namespace

SptiSystem& WindowsSptiSystem() {
    static WindowsSystem system;
    return system;
}

} // namespace tavrel

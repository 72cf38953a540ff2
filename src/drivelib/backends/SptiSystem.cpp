// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows calls of the SCSI pass-through back-end (Windows builds only).
#include "drivelib/backends/SptiSystem.h"

#include "drivelib/WideText.h"

#include <ntddscsi.h>
#include <windows.h>
#include <winioctl.h>

namespace tavrel {

static_assert(IoctlScsiPassThrough == IOCTL_SCSI_PASS_THROUGH);
static_assert(IoctlScsiPassThroughDirect == IOCTL_SCSI_PASS_THROUGH_DIRECT);
static_assert(IoctlScsiGetAddress == IOCTL_SCSI_GET_ADDRESS);
static_assert(ErrorSemaphoreTimeout == ERROR_SEM_TIMEOUT);
static_assert(ErrorAccessDenied == ERROR_ACCESS_DENIED);
static_assert(ErrorModeFailCriticalErrors == SEM_FAILCRITICALERRORS);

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

// SPDX-License-Identifier: GPL-3.0-or-later
// The outside ASPI layer, WNASPI32, loaded at run time (Windows builds only).
#include "drivelib/backends/AspiSystem.h"

#include "drivelib/RequestBlock.h"

#include <windows.h>

#include <cstring>

namespace tavrel {

namespace {

using SupportInfoEntry = DWORD(__cdecl*)();
using SendCommandEntry = DWORD(__cdecl*)(void*);

class WindowsAspi final : public AspiSystem {
public:
    WindowsAspi() : event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~WindowsAspi() override {
        if (module_)
            ::FreeLibrary(module_);
        if (event_)
            ::CloseHandle(event_);
    }
    WindowsAspi(const WindowsAspi&) = delete;
    WindowsAspi& operator=(const WindowsAspi&) = delete;

    bool Load() override {
        // The request layout holds 4-byte pointers: only a 32-bit process can hand requests to the layer.
        if (sizeof(void*) != 4 || !event_)
            return false;
        if (!module_)
            module_ = ::LoadLibraryA("WNASPI32");
        if (!module_)
            return false;
        supportInfo_ = reinterpret_cast<SupportInfoEntry>(
            reinterpret_cast<void*>(::GetProcAddress(module_, "GetASPI32SupportInfo")));
        sendCommand_ =
            reinterpret_cast<SendCommandEntry>(reinterpret_cast<void*>(::GetProcAddress(module_, "SendASPI32Command")));
        return supportInfo_ && sendCommand_;
    }
    std::uint32_t SupportInfo() override { return supportInfo_ ? supportInfo_() : 0; }
    std::uint32_t SendCommand(std::uint8_t* request, std::uint8_t* data) override {
        if (!sendCommand_)
            return 0x04;
        if (data) {
            const auto pointer = std::uint32_t(reinterpret_cast<std::uintptr_t>(data));
            std::memcpy(request + RequestLayout::DataPointer, &pointer, sizeof pointer);
        }
        sendCommand_(request);
        return request[RequestLayout::Status];
    }
    std::uint32_t EventHandle() override { return std::uint32_t(reinterpret_cast<std::uintptr_t>(event_)); }
    void ResetEvent() override { ::ResetEvent(event_); }
    void WaitForEvent() override { ::WaitForSingleObject(event_, INFINITE); }

private:
    HMODULE module_ = nullptr;
    HANDLE event_ = nullptr;
    SupportInfoEntry supportInfo_ = nullptr;
    SendCommandEntry sendCommand_ = nullptr;
};

} // namespace

AspiSystem& WindowsAspiSystem() {
    static WindowsAspi aspi;
    return aspi;
}

} // namespace tavrel

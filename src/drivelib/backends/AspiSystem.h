// SPDX-License-Identifier: GPL-3.0-or-later
// The outside ASPI layer (WNASPI32) behind a seam for tests.
#pragma once
#include <cstdint>

namespace tavrel {

// The two entry points of the ASPI layer and the completion event, so that tests can stand in for them.
class AspiSystem {
public:
    virtual ~AspiSystem() = default;
    // Loads WNASPI32 and looks up GetASPI32SupportInfo and SendASPI32Command; false when any is missing.
    virtual bool Load() = 0;
    // GetASPI32SupportInfo: byte 1 the status, byte 0 the host adapter count.
    virtual std::uint32_t SupportInfo() = 0;
    // SendASPI32Command with a request of the ASPI layout, `data` in its data-pointer field (execute
    // requests only); the request's status byte when it returns (0 while the request is pending).
    virtual std::uint32_t SendCommand(std::uint8_t* request, std::uint8_t* data) = 0;
    // The completion event as the post-routine field holds it (4 bytes), its reset and the wait for it.
    virtual std::uint32_t EventHandle() = 0;
    virtual void ResetEvent() = 0;
    virtual void WaitForEvent() = 0;
};

#ifdef _WIN32
// The real layer, loaded at run time.
AspiSystem& WindowsAspiSystem();
#endif

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The ASPI back-end: host adapters and targets through WNASPI32, drive letters through the address query.
#pragma once
#include "drivelib/backends/AspiSystem.h"
#include "drivelib/backends/SptiSystem.h"
#include "drivelib/backends/Transport.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tavrel {

// The ASPI requests of the scan besides the execute request: command codes, sizes and the bytes read.
namespace AspiRequest {
constexpr std::uint8_t HostAdapterInquiry = 0x00;
constexpr std::uint8_t GetDeviceType = 0x01;
constexpr std::size_t HostAdapterInquirySize = 60;
constexpr std::size_t GetDeviceTypeSize = 64;
constexpr std::size_t Command = 0;
constexpr std::size_t Status = 1;
constexpr std::size_t HostAdapter = 2;
constexpr std::size_t Target = 8;
constexpr std::size_t Lun = 9;
constexpr std::size_t DeviceType = 10;     // of the get-device-type request
constexpr std::size_t MaximumTargets = 45; // of the host adapter inquiry: 4th byte of the adapter-unique area
constexpr std::uint8_t StatusComplete = 0x01;
constexpr std::uint8_t StatusNoAdapters = 0xE8;
} // namespace AspiRequest

// The status byte and host adapter count of GetASPI32SupportInfo's result.
constexpr std::uint8_t AspiSupportStatus(std::uint32_t info) {
    return std::uint8_t(info >> 8);
}
constexpr std::uint8_t AspiAdapterCount(std::uint32_t info) {
    return std::uint8_t(info);
}

// One device on an adapter: every command is an execute request completed through the event.
class AspiTransport final : public Transport {
public:
    explicit AspiTransport(AspiSystem& aspi) : aspi_(aspi) {}
    SendResult Send(RequestBlock& request, std::span<std::uint8_t> transfer, std::uint32_t& systemError) override;

private:
    AspiSystem& aspi_;
};

// The ASPI layer: every CD/DVD device (type 5) on LUN 0 of every target of every host adapter, in order;
// their drive letters come from the pass-through address query of the letters C..Z (port and target
// matched), "?:" where none matches.
class AspiBackend final : public Backend {
public:
    AspiBackend(AspiSystem& aspi, SptiSystem& letters);
    std::int32_t InterfaceMode() const override;
    std::vector<DeviceCandidate> OpenDevices() override;
    std::vector<std::string> ScanNotes() const override { return notes_; }

private:
    void AssignDriveLetters(std::vector<DeviceCandidate>& candidates);

    AspiSystem& aspi_;
    SptiSystem& letters_;
    std::vector<std::string> notes_;
};

// True when the ASPI layer loads and reports at least one host adapter.
bool AspiReportsAdapters(AspiSystem& aspi);

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The ASPI back-end: host adapters and targets through WNASPI32, drive letters through the address query.
#include "drivelib/backends/AspiBackend.h"

#include "drivelib/InterfaceMode.h"
#include "drivelib/backends/SptiBackend.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tavrel {

namespace {

constexpr std::size_t MaxAspiDevices = 30;
constexpr std::uint8_t PeripheralCdDvd = 5;
constexpr std::uint32_t Pending = 0;

} // namespace

SendResult AspiTransport::Send(RequestBlock& request, std::span<std::uint8_t> transfer, std::uint32_t& systemError) {
    std::array<std::uint8_t, RequestLayout::Size> bytes = request.Bytes;
    const std::uint32_t event = aspi_.EventHandle();
    for (std::size_t i = 0; i < 4; ++i)
        bytes[RequestLayout::PostRoutine + i] = std::uint8_t(event >> (8 * i));
    aspi_.ResetEvent();
    if (aspi_.SendCommand(bytes.data(), transfer.empty() ? nullptr : transfer.data()) == Pending)
        aspi_.WaitForEvent(); // no time limit: the layer always completes the request
    request.Set(RequestLayout::Status, bytes[RequestLayout::Status]);
    request.Set(RequestLayout::HostAdapterStatus, bytes[RequestLayout::HostAdapterStatus]);
    request.Set(RequestLayout::TargetStatus, bytes[RequestLayout::TargetStatus]);
    std::copy_n(bytes.begin() + RequestLayout::Sense, RequestLayout::SenseSize, request.Sense().begin());
    systemError = 0;
    return SendResult::Finished;
}

bool AspiReportsAdapters(AspiSystem& aspi) {
    if (!aspi.Load())
        return false;
    const std::uint32_t info = aspi.SupportInfo();
    return AspiSupportStatus(info) == AspiRequest::StatusComplete && AspiAdapterCount(info) > 0;
}

AspiBackend::AspiBackend(AspiSystem& aspi, SptiSystem& letters) : aspi_(aspi), letters_(letters) {}

std::int32_t AspiBackend::InterfaceMode() const {
    return InterfaceAspi;
}

std::vector<DeviceCandidate> AspiBackend::OpenDevices() {
    namespace R = AspiRequest;
    std::vector<DeviceCandidate> candidates;
    if (!aspi_.Load()) {
        notes_.push_back("=> ASPI : WNASPI32 cannot be loaded");
        return candidates;
    }
    const std::uint32_t info = aspi_.SupportInfo();
    const std::uint8_t status = AspiSupportStatus(info);
    if (status != R::StatusComplete && status != R::StatusNoAdapters) {
        notes_.push_back("=> ASPI : GetASPI32SupportInfo failed");
        return candidates;
    }
    const int adapters = status == R::StatusComplete ? AspiAdapterCount(info) : 0;
    for (int adapter = 0; adapter < adapters; ++adapter) {
        std::uint8_t inquiry[R::HostAdapterInquirySize] = {};
        inquiry[R::Command] = R::HostAdapterInquiry;
        inquiry[R::HostAdapter] = std::uint8_t(adapter);
        aspi_.SendCommand(inquiry, nullptr);
        if (inquiry[R::Status] != R::StatusComplete) {
            notes_.push_back("=> ASPI : host adapter inquiry " + std::to_string(adapter) + " failed, scan ended");
            break;
        }
        const int targets = inquiry[R::MaximumTargets] == 16 ? 16 : 8;
        for (int target = 0; target < targets && candidates.size() < MaxAspiDevices; ++target) {
            std::uint8_t type[R::GetDeviceTypeSize] = {};
            type[R::Command] = R::GetDeviceType;
            type[R::HostAdapter] = std::uint8_t(adapter);
            type[R::Target] = std::uint8_t(target);
            type[R::Lun] = 0;
            aspi_.SendCommand(type, nullptr);
            if (type[R::Status] != R::StatusComplete || type[R::DeviceType] != PeripheralCdDvd)
                continue;
            DeviceCandidate candidate{"?:", DeviceAddress{std::uint8_t(adapter), 0, std::uint8_t(target), 0},
                                      std::make_unique<AspiTransport>(aspi_)};
            candidate.KeptWithoutInquiry = true;
            candidates.push_back(std::move(candidate));
        }
    }
    AssignDriveLetters(candidates);
    return candidates;
}

// Each letter C..Z whose address query answers gives its letter to the first device on that port and
// target.
void AspiBackend::AssignDriveLetters(std::vector<DeviceCandidate>& candidates) {
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        const std::string name = std::string(1, letter) + ":";
        const SptiSystem::Handle handle = letters_.OpenForQuery("\\\\.\\" + name);
        if (handle == SptiSystem::NoHandle)
            continue;
        const DeviceAddress address = SptiBackend::QueryAddress(letters_, handle);
        letters_.Close(handle);
        if (address == UnknownAddress)
            continue;
        const auto match = std::find_if(candidates.begin(), candidates.end(), [&](const DeviceCandidate& c) {
            return c.Address[0] == address[0] && c.Address[2] == address[2];
        });
        if (match != candidates.end())
            match->Name = name;
    }
}

} // namespace tavrel

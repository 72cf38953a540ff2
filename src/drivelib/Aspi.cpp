// SPDX-License-Identifier: GPL-3.0-or-later
// The command core: device table and scan, command execution with retry, timeout and trace.
#include "drivelib/Aspi.h"

#include "drivelib/MmcCommands.h"
#include "drivelib/MmcReplies.h"
#include "drivelib/SenseData.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tavrel {

namespace {
// Unit attention, not ready to ready transition: the medium has just become ready, worth a retry.
constexpr SenseTriple NotReadyToReady{0x06, 0x28, 0x00};
// The outcome of a command the platform gave up on.
constexpr CommandOutcome TimedOutOutcome{StatusError, 0xFF, 0xFF, 0xFF};
} // namespace

ASPI::ASPI(std::unique_ptr<Backend> backend, Clock& clock)
    : backend_(std::move(backend)), clock_(clock),
      transferBuffer_(std::make_unique<std::array<std::uint8_t, TransferBufferSize>>()) {
    ScanDevices();
}

ASPI::~ASPI() = default;

void ASPI::ScanDevices() {
    if (!backend_) {
        interfaceMode_ = InterfaceNone;
        return;
    }
    interfaceMode_ = backend_->InterfaceMode();
    std::vector<DeviceCandidate> candidates = backend_->OpenDevices();
    deniedNodes_ = backend_->DeniedNodes();
    scanNotes_ = backend_->ScanNotes();
    errors_ = backend_->Errors();
    std::vector<std::string> leftOut;
    for (DeviceCandidate& candidate : candidates) {
        if (!candidate.Handle)
            continue;
        if (deviceCount_ >= MaxDevices) {
            leftOut.push_back(candidate.Name);
            continue;
        }
        DeviceEntry& entry = devices_[std::size_t(deviceCount_)];
        entry.Address = candidate.Address;
        entry.DriveLetter = candidate.Name;
        entry.Handle = std::move(candidate.Handle);
        ++deviceCount_;
        currentDevice_ = deviceCount_;
        const std::string reason = CdDvdDeviceRefusal();
        if (!reason.empty() && candidate.KeptWithoutInquiry) {
            if (entry.VendorId.empty() && entry.ProductId.empty())
                entry.VendorId = entry.ProductId = InquiryFailedId;
        } else if (!reason.empty()) {
            ReportDroppedDevice(candidate, reason);
            entry = DeviceEntry{};
            --deviceCount_;
        }
    }
    ReportLeftOutDevices(leftOut);
    if (deviceCount_ >= 1) {
        currentDevice_ = 1;
    } else {
        currentDevice_ = 0;
        interfaceMode_ = InterfaceNone;
    }
}

// Sends the scan's INQUIRY to the current device; empty when it answers as a CD/DVD device (and then
// holds its identity), else why it is not one.
std::string ASPI::CdDvdDeviceRefusal() {
    std::uint8_t inquiry[Mmc::InquiryScanLength] = {};
    SetCommand(Mmc::Cdb6, {Mmc::Inquiry, 0x00, 0x00, 0x00, int(Mmc::InquiryScanLength), 0x00});
    SetData(inquiry, Mmc::InquiryScanLength, DirectionIn);
    if (Execute() != StatusComplete) {
        const DeviceEntry& device = Current();
        if (LastCommandFailedInTransport() && !device.TimedOut)
            return "INQUIRY failed: " + SystemErrorWords(device.SystemError);
        return "INQUIRY failed: " + LastFailureText();
    }
    const DriveIdentity identity = ParseInquiry(inquiry);
    Current().VendorId = identity.Vendor;
    Current().ProductId = identity.Product;
    if (identity.PeripheralType != PeripheralCdDvd)
        return "peripheral device type " + std::to_string(identity.PeripheralType) + ", not a CD/DVD device (5)";
    return {};
}

void ASPI::ReportDroppedDevice(const DeviceCandidate& candidate, const std::string& reason) {
    scanNotes_.push_back("=> " + candidate.Name + " dropped: " + reason);
    if (candidate.Named)
        errors_.push_back(candidate.Name + " is not usable: " + reason);
}

void ASPI::ReportLeftOutDevices(const std::vector<std::string>& leftOut) {
    if (leftOut.empty())
        return;
    for (const std::string& name : leftOut)
        scanNotes_.push_back("=> " + name + " left out: the drive table holds " + std::to_string(MaxDevices) +
                             " devices");
    errors_.push_back(std::to_string(leftOut.size()) + " more devices left out, from " + leftOut.front() +
                      " on: only " + std::to_string(MaxDevices) + " devices can be used");
}

bool ASPI::SelectDevice(std::int32_t id) {
    if (id < 1 || id > deviceCount_)
        return false;
    currentDevice_ = id;
    return true;
}

const DeviceEntry* ASPI::Device(std::int32_t id) const {
    if (id < 1 || id > deviceCount_)
        return nullptr;
    return &devices_[std::size_t(id - 1)];
}

void ASPI::SetCommand(int cdbLength, std::initializer_list<int> cdb) {
    if (currentDevice_ < 1)
        return;
    DeviceEntry& device = Current();
    device.Request = RequestBlock{};
    device.SystemError = 0;
    const int length = std::clamp(cdbLength, 0, int(RequestLayout::CdbSize));
    RequestBlock& request = device.Request;
    request.Set(RequestLayout::Command, CommandExecuteScsi);
    request.Set(RequestLayout::SenseLength, DefaultSenseLength);
    request.Set(RequestLayout::Flags, FlagEventNotify);
    request.Set(RequestLayout::CdbLength, std::uint8_t(length));
    int position = 0;
    for (int byte : cdb) {
        if (byte == -1 || position >= length)
            break;
        request.Cdb()[std::size_t(position++)] = std::uint8_t(byte);
    }
}

void ASPI::SetData(std::uint8_t* buffer, std::uint32_t length, std::uint8_t direction) {
    if (currentDevice_ < 1)
        return;
    RequestBlock& request = Current().Request;
    request.Data = buffer;
    request.SetDataLength(length);
    request.Set(RequestLayout::Flags, std::uint8_t(direction | FlagEventNotify));
}

void ASPI::SetTrace(std::int32_t level, std::int32_t filter) {
    if (currentDevice_ < 1)
        return;
    Current().TraceLevel = level;
    Current().TraceFilter = filter;
}

void ASPI::OnCommandTimeout(int) {}

// Fills the last outcome from the finished attempt; true when the attempt is worth repeating: the
// target was BUSY, or the unit reported the not-ready-to-ready transition (6/28/00).
bool ASPI::AttemptAsksForRetry(DeviceEntry& device) {
    const RequestBlock& request = device.Request;
    lastOutcome_ = CommandOutcome{request.Get(RequestLayout::Status), 0, 0, 0};
    if (lastOutcome_.Status != StatusError)
        return false;
    const std::uint8_t targetStatus = request.Get(RequestLayout::TargetStatus);
    if (targetStatus == TargetStatusBusy)
        return true;
    if (targetStatus != TargetStatusCheckCondition)
        return false;
    const SenseTriple sense = NormaliseSense(request.Sense());
    lastOutcome_.SenseKey = sense.Key;
    lastOutcome_.Asc = sense.Asc;
    lastOutcome_.Ascq = sense.Ascq;
    return sense.Key == NotReadyToReady.Key && sense.Asc == NotReadyToReady.Asc && sense.Ascq == NotReadyToReady.Ascq;
}

void ASPI::CopyBackData(DeviceEntry& device, std::uint8_t* callerData) {
    RequestBlock& request = device.Request;
    request.Data = callerData;
    const std::size_t length = std::min<std::size_t>(request.DataLength(), TransferBufferSize);
    if (length != 0 && lastOutcome_.Status == StatusComplete && request.DataIn() && callerData != nullptr)
        std::memcpy(callerData, transferBuffer_->data(), length);
}

// A device call that failed because the drive is gone: unplugged, powered off, its bus reset.
void ASPI::NoteLostDevice(DeviceEntry& device) {
    const std::uint32_t error = device.SystemError;
#ifdef _WIN32
    // ERROR_DEV_NOT_EXIST, ERROR_IO_DEVICE, ERROR_DEVICE_NOT_CONNECTED
    const bool gone = error == 55 || error == 1117 || error == 1167;
#else
    const bool gone = error == ENODEV || error == ENXIO || error == EIO;
#endif
    if (device.LostError == 0 && gone)
        device.LostError = error;
}

bool ASPI::LastCommandFailedInTransport() const {
    if (currentDevice_ < 1)
        return false;
    const DeviceEntry& device = Current();
    return device.TimedOut || (device.Request.Get(RequestLayout::HostAdapterStatus) == TransportFailed &&
                               device.Request.Get(RequestLayout::TargetStatus) == TransportFailed);
}

std::string ASPI::LastFailureText() const {
    std::string text = OutcomeText(lastOutcome_);
    if (currentDevice_ < 1 || lastOutcome_.Status == StatusComplete)
        return text;
    const DeviceEntry& device = Current();
    const bool noSense = lastOutcome_.SenseKey == 0 && lastOutcome_.Asc == 0 && lastOutcome_.Ascq == 0;
    const std::uint8_t targetStatus = device.Request.Get(RequestLayout::TargetStatus);
    if (LastCommandFailedInTransport())
        return text; // the run names the system error in a line of its own
    if (noSense && targetStatus == TargetStatusBusy)
        text += " (Drive Busy)";
    else if (noSense && targetStatus == TargetStatusCheckCondition)
        text += " (CHECK CONDITION Without Sense Data)";
    return text;
}

std::uint32_t ASPI::LostError() const {
    return currentDevice_ < 1 ? 0 : Current().LostError;
}

void ASPI::ClearLostError() {
    if (currentDevice_ >= 1)
        Current().LostError = 0;
}

std::uint8_t ASPI::Execute() {
    if (currentDevice_ < 1)
        return StatusError;
    DeviceEntry& device = Current();
    RequestBlock& request = device.Request;
    const std::uint32_t start = clock_.TickCount();
    request.Set(RequestLayout::HostAdapter, device.Address[0]);
    request.Set(RequestLayout::Target, device.Address[2]);
    const RequestBlock saved = request;
    const std::uint32_t savedError = device.SystemError;
    std::uint8_t* const callerData = request.Data;

    for (int attemptsLeft = retryLimit_;;) {
        // A command longer than the staging area is cut to it; the program's commands stay far below.
        const std::size_t length = std::min<std::size_t>(request.DataLength(), TransferBufferSize);
        std::span<std::uint8_t> transfer(transferBuffer_->data(), length);
        if (length != 0) {
            if (request.DataOut() && callerData != nullptr)
                std::memcpy(transfer.data(), callerData, length);
            else
                std::fill(transfer.begin(), transfer.end(), std::uint8_t(0));
            request.Data = transfer.data();
        }
        SendResult result = SendResult::Finished;
        if (device.Handle) {
            result = device.Handle->Send(request, transfer, device.SystemError);
        } else {
            request.Set(RequestLayout::Status, StatusError);
        }
        if (request.Get(RequestLayout::HostAdapterStatus) == TransportFailed &&
            request.Get(RequestLayout::TargetStatus) == TransportFailed) {
            SetPassThroughFailure(device.SystemError);
            NoteLostDevice(device);
        }
        device.TimedOut = result == SendResult::TimedOut;
        if (result == SendResult::TimedOut) {
            lastOutcome_ = TimedOutOutcome;
            OnCommandTimeout(currentDevice_);
            break;
        }
        const bool retry = AttemptAsksForRetry(device);
        if (--attemptsLeft <= 0 || !retry)
            break;
        clock_.Sleep(RetryDelayMs);
        request = saved;
        device.SystemError = savedError;
    }

    device.Outcome = lastOutcome_;
    CopyBackData(device, callerData);
    const std::uint32_t elapsedTicks = clock_.TickCount() - start; // unsigned: correct across wrap-around
    device.ElapsedSeconds = float(elapsedTicks) * 0.001f;
    if (device.TraceFilter == TraceEveryCommand ||
        (device.TraceFilter == TraceFailedCommands && lastOutcome_.Status != StatusComplete))
        TraceCommand(device.TraceLevel, ChannelTrace);
    return lastOutcome_.Status;
}

} // namespace tavrel

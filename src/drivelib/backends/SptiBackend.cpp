// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows SCSI pass-through back-end: drive letters, the address query and the command transport.
#include "drivelib/backends/SptiBackend.h"

#include "drivelib/CommandOutcome.h"
#include "drivelib/InterfaceMode.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tavrel {

namespace {

constexpr char FirstLetter = 'C';
constexpr char LastLetter = 'Z';
constexpr std::uint8_t ScsiStatusGood = 0x00;
constexpr std::uint8_t NoTargetStatus = 0x00;

void PutLittleEndian(std::uint8_t* at, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i)
        at[i] = std::uint8_t(value >> (8 * i));
}

std::string LetterName(char letter) {
    return std::string(1, letter) + ":";
}

} // namespace

std::optional<char> DriveLetterOf(const std::string& name) {
    std::string text = name;
    if (text.size() >= 4 && (text.compare(0, 4, "\\\\.\\") == 0 || text.compare(0, 4, "//./") == 0))
        text = text.substr(4);
    if (text.size() == 2 && text[1] == ':')
        text.pop_back();
    if (text.size() != 1 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    return char(std::toupper(static_cast<unsigned char>(text[0])));
}

SptiTransport::SptiTransport(SptiSystem& system, SptiSystem::Handle handle, PassThroughLayout layout)
    : system_(system), handle_(handle), layout_(layout), buffer_(layout.DataArea + PassThroughDataSize) {}

SptiTransport::~SptiTransport() {
    system_.Close(handle_);
}

SendResult SptiTransport::Send(RequestBlock& request, std::span<std::uint8_t> transfer, std::uint32_t& systemError) {
    namespace F = PassThroughField;
    const std::size_t length = std::min(transfer.size(), PassThroughDataSize);
    std::uint8_t* header = buffer_.data();
    std::uint8_t* data = header + layout_.DataArea;
    std::fill(header, data, std::uint8_t(0));
    PutLittleEndian(header + F::Length, layout_.HeaderLength, 2);
    header[F::CdbLength] = std::min<std::uint8_t>(request.CdbLength(), F::CdbSize);
    header[F::SenseInfoLength] = PassThroughSenseSize;
    header[F::DataIn] = request.DataIn() ? 1 : 0;
    PutLittleEndian(header + F::DataTransferLength, length, 4);
    PutLittleEndian(header + F::TimeOutValue, PassThroughTimeoutSeconds, 4);
    PutLittleEndian(header + layout_.DataBufferOffset, layout_.DataArea, layout_.OffsetWidth);
    PutLittleEndian(header + layout_.SenseInfoOffset, layout_.SenseArea, 4);
    std::memcpy(header + layout_.Cdb, request.Cdb().data(), F::CdbSize);
    // The data area holds the outgoing data, or zeros where incoming data is to land.
    if (length > 0) {
        if (request.DataOut())
            std::memcpy(data, transfer.data(), length);
        else
            std::fill(data, data + length, std::uint8_t(0));
    }

    std::uint32_t returned = 0;
    if (!system_.DeviceControl(handle_, IoctlScsiPassThrough, buffer_.data(), std::uint32_t(buffer_.size()),
                               buffer_.data(), std::uint32_t(buffer_.size()), returned)) {
        const std::uint32_t error = system_.LastError();
        if (error == ErrorSemaphoreTimeout)
            return SendResult::TimedOut;
        request.Set(RequestLayout::Status, StatusError);
        request.Set(RequestLayout::HostAdapterStatus, TransportFailed);
        request.Set(RequestLayout::TargetStatus, TransportFailed);
        systemError = error;
        return SendResult::Finished;
    }
    systemError = 0;
    const std::uint8_t scsiStatus = header[F::ScsiStatus];
    request.Set(RequestLayout::HostAdapterStatus, scsiStatus);
    if (scsiStatus == ScsiStatusGood) {
        request.Set(RequestLayout::Status, StatusComplete);
        if (length > 0 && request.DataIn())
            std::memcpy(transfer.data(), data, length);
        return SendResult::Finished;
    }
    request.Set(RequestLayout::Status, StatusError);
    const std::size_t senseLength = std::min<std::size_t>(header[F::SenseInfoLength], PassThroughSenseSize);
    if (senseLength != 0) {
        request.Set(RequestLayout::TargetStatus, TargetStatusCheckCondition);
        std::memcpy(request.Sense().data(), header + layout_.SenseArea,
                    std::min(PassThroughSenseCopied, std::size_t(PassThroughSenseSize)));
    } else {
        request.Set(RequestLayout::TargetStatus, NoTargetStatus);
    }
    return SendResult::Finished;
}

SptiBackend::SptiBackend(std::vector<std::string> names, SptiSystem& system, PassThroughLayout layout)
    : names_(std::move(names)), system_(system), layout_(layout) {}

std::int32_t SptiBackend::InterfaceMode() const {
    return InterfacePassThrough;
}

// Read-write first, else read-only.
SptiSystem::Handle SptiBackend::OpenLetter(char letter) {
    const std::string path = "\\\\.\\" + LetterName(letter);
    SptiSystem::Handle handle = system_.Open(path, true);
    if (handle == SptiSystem::NoHandle)
        handle = system_.Open(path, false);
    return handle;
}

DeviceAddress SptiBackend::QueryAddress(SptiSystem& system, SptiSystem::Handle handle) {
    std::uint8_t address[ScsiAddressField::Size] = {};
    std::uint32_t returned = 0;
    if (!system.DeviceControl(handle, IoctlScsiGetAddress, nullptr, 0, address, sizeof address, returned))
        return UnknownAddress;
    return {address[ScsiAddressField::PortNumber], address[ScsiAddressField::PathId],
            address[ScsiAddressField::TargetId], address[ScsiAddressField::Lun]};
}

std::vector<DeviceCandidate> SptiBackend::OpenDevices() {
    const bool named = !names_.empty();
    std::vector<char> letters;
    if (named) {
        for (const std::string& name : names_) {
            if (const std::optional<char> letter = DriveLetterOf(name)) {
                letters.push_back(*letter);
            } else {
                const std::string text = name + " is not a drive letter (D:, D or \\\\.\\D:)";
                notes_.push_back("=> " + text);
                errors_.push_back(text);
            }
        }
    } else {
        // The CD/DVD drive letters only: a hard disk is never opened.
        const std::uint32_t present = system_.LogicalDrives();
        for (char letter = FirstLetter; letter <= LastLetter; ++letter)
            if ((present >> (letter - 'A') & 1) != 0 && system_.IsCdRomDrive(letter))
                letters.push_back(letter);
    }
    // No system dialog for a drive without a disc while the letters are opened.
    const unsigned previousMode = system_.SetErrorMode(ErrorModeFailCriticalErrors);
    std::vector<DeviceCandidate> candidates;
    for (const char letter : letters) {
        const std::string name = LetterName(letter);
        const SptiSystem::Handle handle = OpenLetter(letter);
        if (handle == SptiSystem::NoHandle) {
            const std::uint32_t error = system_.LastError();
            if (error == ErrorAccessDenied) {
                denied_.push_back(name);
                notes_.push_back("=> " + name + " : access denied");
            }
            if (named) {
                const std::string text = name + " cannot be opened: " + system_.ErrorText(error);
                notes_.push_back("=> " + text);
                errors_.push_back(text);
            }
            continue;
        }
        DeviceCandidate candidate{name, QueryAddress(system_, handle),
                                  std::make_unique<SptiTransport>(system_, handle, layout_)};
        candidate.Named = named;
        candidates.push_back(std::move(candidate));
    }
    system_.SetErrorMode(previousMode);
    return candidates;
}

} // namespace tavrel

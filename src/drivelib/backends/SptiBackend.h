// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows SCSI pass-through back-end: drive letters, the address query and the command transport.
#pragma once
#include "drivelib/backends/SptiSystem.h"
#include "drivelib/backends/Transport.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

// Byte layout of the SCSI_PASS_THROUGH header at the start of the pass-through buffer, followed by the
// sense area and the data area. The 32-bit and 64-bit systems differ from DataBufferOffset on (a
// ULONG_PTR there), so the header and the areas behind it move.
struct PassThroughLayout {
    std::size_t HeaderLength;     // the structure's size, written into Length
    std::size_t DataBufferOffset; // 4 bytes on 32-bit systems, 8 on 64-bit ones
    std::size_t OffsetWidth;
    std::size_t SenseInfoOffset;
    std::size_t Cdb;
    std::size_t SenseArea; // where the returned sense data is put
    std::size_t DataArea;  // where the data area begins (the header area's size)
};
namespace PassThroughField {
constexpr std::size_t Length = 0; // 2 bytes
constexpr std::size_t ScsiStatus = 2;
constexpr std::size_t PathId = 3;
constexpr std::size_t TargetId = 4;
constexpr std::size_t Lun = 5;
constexpr std::size_t CdbLength = 6;
constexpr std::size_t SenseInfoLength = 7; // 24 on entry, the returned sense length on exit
constexpr std::size_t DataIn = 8;
constexpr std::size_t DataTransferLength = 12; // 4 bytes
constexpr std::size_t TimeOutValue = 16;       // 4 bytes, seconds
constexpr std::size_t CdbSize = 16;
} // namespace PassThroughField
constexpr PassThroughLayout PassThrough32{44, 20, 4, 24, 28, 48, 80};
constexpr PassThroughLayout PassThrough64{56, 24, 8, 32, 36, 56, 88};
constexpr PassThroughLayout NativePassThrough = sizeof(void*) == 8 ? PassThrough64 : PassThrough32;

constexpr std::uint8_t PassThroughSenseSize = 24;  // sense bytes asked of the system
constexpr std::size_t PassThroughSenseCopied = 20; // sense bytes kept in the request block
constexpr std::uint32_t PassThroughTimeoutSeconds = 108000;
constexpr std::size_t PassThroughDataSize = 65536;

// The output of IOCTL_SCSI_GET_ADDRESS: a 4-byte length, then port number, path id, target id, LUN.
namespace ScsiAddressField {
constexpr std::size_t PortNumber = 4;
constexpr std::size_t PathId = 5;
constexpr std::size_t TargetId = 6;
constexpr std::size_t Lun = 7;
constexpr std::size_t Size = 8;
} // namespace ScsiAddressField

// One open drive-letter device; every command goes through IOCTL_SCSI_PASS_THROUGH with the data in the
// pass-through buffer.
class SptiTransport final : public Transport {
public:
    SptiTransport(SptiSystem& system, SptiSystem::Handle handle, PassThroughLayout layout = NativePassThrough);
    ~SptiTransport() override;
    SendResult Send(RequestBlock& request, std::span<std::uint8_t> transfer, std::uint32_t& systemError) override;

private:
    SptiSystem& system_;
    SptiSystem::Handle handle_;
    PassThroughLayout layout_;
    std::vector<std::uint8_t> buffer_; // header area, then the data area
};

// The drive letter a device name means: "D:", "d", "\\.\D:" -> 'D'; nothing for anything else.
std::optional<char> DriveLetterOf(const std::string& name);

// The Windows pass-through: the CD/DVD drive letters C..Z in order, or exactly the given ones.
class SptiBackend final : public Backend {
public:
    // An empty name list scans the drive letters.
    SptiBackend(std::vector<std::string> names, SptiSystem& system, PassThroughLayout layout = NativePassThrough);
    std::int32_t InterfaceMode() const override;
    std::vector<DeviceCandidate> OpenDevices() override;
    std::vector<std::string> DeniedNodes() const override { return denied_; }
    std::vector<std::string> ScanNotes() const override { return notes_; }
    std::vector<std::string> Errors() const override { return errors_; }

    // The address of an open device, or FF FF FF FF when the query fails.
    static DeviceAddress QueryAddress(SptiSystem& system, SptiSystem::Handle handle);

private:
    SptiSystem::Handle OpenLetter(char letter);

    std::vector<std::string> names_;
    SptiSystem& system_;
    PassThroughLayout layout_;
    std::vector<std::string> denied_;
    std::vector<std::string> notes_;
    std::vector<std::string> errors_;
};

} // namespace tavrel

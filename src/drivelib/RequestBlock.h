// The execute-SCSI-command request block of one device.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tavrel {

// Byte layout of the execute-SCSI-command request block, one per device.
namespace RequestLayout {
constexpr std::size_t Command = 0;            // 2 = execute SCSI command
constexpr std::size_t Status = 1;             // written by the back-end
constexpr std::size_t HostAdapter = 2;        // the device's adapter byte
constexpr std::size_t Flags = 3;              // 40h event notification, plus 08h data in or 10h data out
constexpr std::size_t Target = 8;             // the device's target id
constexpr std::size_t Lun = 9;                // always 0
constexpr std::size_t DataLength = 12;        // 4 bytes, little-endian: bytes to transfer
constexpr std::size_t DataPointer = 16;       // 4 bytes; see RequestBlock::Data
constexpr std::size_t SenseLength = 20;       // 18
constexpr std::size_t CdbLength = 21;         // 6, 10 or 12
constexpr std::size_t HostAdapterStatus = 22; // pass-through: the SCSI status byte, or FFh
constexpr std::size_t TargetStatus = 23;      // 02h CHECK CONDITION, 08h BUSY, FFh device call failed
constexpr std::size_t PostRoutine = 24;       // 4 bytes: completion notification
constexpr std::size_t Cdb = 48;
constexpr std::size_t CdbSize = 16;
constexpr std::size_t Sense = 64;
constexpr std::size_t SenseSize = 72;
constexpr std::size_t Size = Sense + SenseSize; // 136
} // namespace RequestLayout

constexpr std::uint8_t CommandExecuteScsi = 0x02;
constexpr std::uint8_t FlagEventNotify = 0x40;
constexpr std::uint8_t DirectionIn = 0x08;
constexpr std::uint8_t DirectionOut = 0x10;
constexpr std::uint8_t DefaultSenseLength = 18;
constexpr std::uint8_t TargetStatusCheckCondition = 0x02;
constexpr std::uint8_t TargetStatusBusy = 0x08;
constexpr std::uint8_t TransportFailed = 0xFF; // host adapter and target status after a failed device call

struct RequestBlock {
    std::array<std::uint8_t, RequestLayout::Size> Bytes{};
    // The data pointer of the request. Its 4-byte slot cannot hold a pointer on a 64-bit host, so the
    // pointer lives beside the bytes; the slot stays 0.
    std::uint8_t* Data = nullptr;

    std::uint8_t Get(std::size_t offset) const { return Bytes[offset]; }
    void Set(std::size_t offset, std::uint8_t value) { Bytes[offset] = value; }

    std::uint32_t DataLength() const {
        const auto* p = &Bytes[RequestLayout::DataLength];
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    }
    void SetDataLength(std::uint32_t length) {
        for (int i = 0; i < 4; ++i)
            Bytes[RequestLayout::DataLength + i] = std::uint8_t(length >> (8 * i));
    }
    std::uint8_t CdbLength() const { return Bytes[RequestLayout::CdbLength]; }
    std::uint8_t Opcode() const { return Bytes[RequestLayout::Cdb]; }
    std::span<std::uint8_t, RequestLayout::CdbSize> Cdb() {
        return std::span<std::uint8_t, RequestLayout::CdbSize>(&Bytes[RequestLayout::Cdb], RequestLayout::CdbSize);
    }
    std::span<const std::uint8_t, RequestLayout::CdbSize> Cdb() const {
        return std::span<const std::uint8_t, RequestLayout::CdbSize>(&Bytes[RequestLayout::Cdb],
                                                                     RequestLayout::CdbSize);
    }
    std::span<std::uint8_t, RequestLayout::SenseSize> Sense() {
        return std::span<std::uint8_t, RequestLayout::SenseSize>(&Bytes[RequestLayout::Sense],
                                                                 RequestLayout::SenseSize);
    }
    std::span<const std::uint8_t, RequestLayout::SenseSize> Sense() const {
        return std::span<const std::uint8_t, RequestLayout::SenseSize>(&Bytes[RequestLayout::Sense],
                                                                       RequestLayout::SenseSize);
    }
    bool DataIn() const { return (Bytes[RequestLayout::Flags] & DirectionIn) != 0; }
    bool DataOut() const { return (Bytes[RequestLayout::Flags] & DirectionOut) != 0; }
};

} // namespace tavrel

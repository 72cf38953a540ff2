// Byte layout and field readers of the DVD-R/-RW pre-recorded information block.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tavrel {

// Byte layout of the DVD-R/-RW pre-recorded information in the lead-in, as block offsets. The block
// is a run of 8-byte fields whose byte 0 holds the field ID.
namespace PrerecordedLayout {
constexpr std::size_t ApplicationCode = 1; // bit 6 use bit (1 unrestricted), bits 5-0 purpose bits
constexpr std::size_t PhysicalCode = 2;    // bit 1: 0 DVD-R, 1 DVD-RW
constexpr std::size_t LastAddress = 3;     // 24 bits: last recordable address
constexpr std::size_t ExtensionCode = 6;   // bits 3-0
constexpr std::size_t FieldSize = 8;
constexpr int FieldCount = 17;
constexpr std::size_t ManufacturerPart1 = 17; // 6 bytes of text
constexpr std::size_t ManufacturerPart2 = 25; // 6 bytes of text
constexpr std::size_t ManufacturerPartSize = 6;
} // namespace PrerecordedLayout

// Speeds a disc declares (extension code) or that its stored fields show (field IDs).
struct SpeedFlags {
    bool Write2x = false;
    bool Write4x = false;
    bool Write6xOrMore = false;
    bool operator==(const SpeedFlags&) const = default;
};

struct PrerecordedFields {
    std::uint8_t ApplicationCode = 0;
    std::uint8_t PhysicalCode = 0;
    std::uint32_t LastAddress = 0;
    std::uint8_t ExtensionCode = 0;
    std::array<std::uint8_t, PrerecordedLayout::FieldCount> FieldIds{};
    std::string ManufacturerPart1; // up to the first zero byte
    std::string ManufacturerPart2;

    bool IsMinusRw() const { return (PhysicalCode & 0x02) != 0; }
    // (2^24 - v) x 16 - 030000h, in unsigned 32-bit arithmetic.
    std::uint32_t Capacity() const { return ((0x1000000u - LastAddress) << 4) - 0x30000u; }
    std::string ManufacturerId() const { return ManufacturerPart1 + ManufacturerPart2; }
    SpeedFlags Declared() const;
    SpeedFlags FromFields() const;
};

PrerecordedFields ParsePrerecordedBlock(std::span<const std::uint8_t> block);

} // namespace tavrel

// Byte layout and field readers of the DVD+R/+RW ADIP block.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tavrel {

// Byte layout of the DVD+R/+RW physical format information (ADIP), as block offsets.
namespace AdipLayout {
constexpr std::size_t DiscCategory = 0;        // bits 7-4 category (Ah DVD+R, 9h DVD+RW), bits 3-0 version
constexpr std::size_t DiscStructure = 2;       // bits 6-5 number of layers less one, bit 4 track path
constexpr std::size_t FirstSectorHigh = 4;     // reserved, forced to 0: bytes 4-7 then hold the 24-bit start
constexpr std::size_t FirstSector = 4;         // first physical sector of the data zone, bytes 5-7
constexpr std::size_t LastSectorHigh = 8;      // reserved, forced to 0
constexpr std::size_t LastSector = 8;          // last physical sector of the data zone, bytes 9-11
constexpr std::size_t LayerZeroEnd = 12;       // last sector of layer 0 on a two-layer disc, bytes 13-15
constexpr std::size_t ApplicationCode = 17;    // 0 = general purpose
constexpr std::size_t ExtendedIndicators = 18; // bits 5-0: extended information block n present
constexpr std::size_t ManufacturerId = 19;
constexpr std::size_t ManufacturerIdSize = 8;
constexpr std::size_t MediaTypeId = 27;
constexpr std::size_t MediaTypeIdSize = 3;
constexpr std::size_t ProductRevision = 30;
constexpr std::size_t ExtendedInfoBase = 64; // first byte (version) of block n at 64 + 32 n
constexpr std::size_t ExtendedInfoStride = 32;
constexpr int ExtendedInfoBlocks = 6;
} // namespace AdipLayout

constexpr std::uint8_t CategoryDvdPlusR = 0xA;
constexpr std::uint8_t CategoryDvdPlusRw = 0x9;
constexpr std::uint32_t DualLayerThreshold = 3000000; // a DVD+R of more sectors is a DVD+R DL
constexpr std::uint8_t LayersMask = 0x60;             // DiscStructure bits 6-5
constexpr std::uint8_t LayerFieldTwo = 0x20;          // 01: two layers

// The fields of an ADIP block, read as they stand.
struct AdipFields {
    std::uint8_t Category = 0;
    std::uint32_t FirstSector = 0; // with the reserved high byte taken as 0
    std::uint32_t LastSector = 0;
    bool TwoLayers = false;          // the layer field says two layers
    std::uint32_t LayerZeroLast = 0; // 24 bits; byte 12 is ignored as bytes 4 and 8 are
    std::uint8_t ApplicationCode = 0;
    std::uint8_t Indicators = 0; // already masked with 3Fh
    std::string ManufacturerId;  // up to the first zero byte, not trimmed
    std::string MediaTypeId;
    std::uint8_t ProductRevision = 0;
    std::array<std::uint8_t, AdipLayout::ExtendedInfoBlocks> BlockVersions{};

    // Sectors of the data zone, in unsigned 32-bit arithmetic. On a two-layer disc the last sector
    // belongs to layer 1, whose addresses run backwards (opposite track path): the capacity is twice
    // layer 0's, when layer 0's end lies at or above the start.
    std::uint32_t Capacity() const;
};

AdipFields ParseAdipBlock(std::span<const std::uint8_t> block);

// Text of a fixed field up to its first zero byte.
std::string FieldText(std::span<const std::uint8_t> block, std::size_t offset, std::size_t size);

} // namespace tavrel

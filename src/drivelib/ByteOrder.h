// Bounds-checked big-endian readers and writers of reply and command bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace tavrel {

// Bounds-checked big-endian readers for reply bytes: a byte that lies outside the span reads as 0.
inline std::uint8_t ByteAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return offset < bytes.size() ? bytes[offset] : 0;
}
inline std::uint16_t BigEndian16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint16_t(ByteAt(bytes, offset) << 8 | ByteAt(bytes, offset + 1));
}
inline std::uint32_t BigEndian24(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t(ByteAt(bytes, offset)) << 16 | std::uint32_t(ByteAt(bytes, offset + 1)) << 8 |
           ByteAt(bytes, offset + 2);
}
inline std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t(ByteAt(bytes, offset)) << 24 | BigEndian24(bytes, offset + 1);
}

} // namespace tavrel

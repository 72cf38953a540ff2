// SPDX-License-Identifier: GPL-3.0-or-later
// The CRC-32 of a submission's data block and its "%8X" checksum text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrel::protocol {

// The standard CRC-32 (reflected, initial value all ones, result complemented; zlib's crc32) over the
// text's bytes.
std::uint32_t StringCrc32(std::string_view text);

// The checksum as "%8X" writes it: upper-case hex right-aligned in 8 characters, padded with spaces
// (0ABCDEF1 gives " ABCDEF1"). Form encoding then sends each leading space as "+".
std::string ChecksumText(std::uint32_t crc);

} // namespace tavrel::protocol

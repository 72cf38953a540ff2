// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-32 through zlib and the checksum text.
#include "protocol/Checksum.h"

#include <cstdio>
#include <zlib.h>

namespace tavrel::protocol {

std::uint32_t StringCrc32(std::string_view text) {
    const uLong initial = crc32_z(0L, Z_NULL, 0);
    return static_cast<std::uint32_t>(
        crc32_z(initial, reinterpret_cast<const Bytef*>(text.data()), static_cast<z_size_t>(text.size())));
}

std::string ChecksumText(std::uint32_t crc) {
    char text[9];
    std::snprintf(text, sizeof text, "%8X", static_cast<unsigned>(crc));
    return text;
}

} // namespace tavrel::protocol

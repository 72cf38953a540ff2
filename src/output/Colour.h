// SPDX-License-Identifier: GPL-3.0-or-later
// The message colours.
#pragma once
#include <cstdint>

namespace tavrel {

// Message colours as RGB values.
enum class Colour : std::uint32_t {
    Black = 0x000000,
    Red = 0xFF0000,
    Blue = 0x0000FF,
    Grey = 0x808080, // the time-stamp of status lines
};

} // namespace tavrel

// The drive interface modes a back-end reports.
#pragma once
#include <cstdint>

namespace tavrel {

enum InterfaceMode : std::int32_t {
    InterfaceNone = 0,
    InterfaceAspi = 1,
    InterfacePassThrough = 2, // Linux SG_IO, or the Windows pass-through
    InterfaceAutomatic = 3,   // only while the library is being constructed
    InterfaceSimulated = 4,   // the built-in drive emulator
};

} // namespace tavrel

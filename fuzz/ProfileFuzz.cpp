// SPDX-License-Identifier: GPL-3.0-or-later
// Emulator profiles are files a user may send us: any text must parse to a profile or an error.
#include "drivelib/emulator/DriveProfile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tavrel::ProfileLoad load = tavrel::ParseDriveProfile(text, "fuzz");
    (void)load;
    return 0;
}

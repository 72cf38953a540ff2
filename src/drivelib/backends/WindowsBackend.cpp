// SPDX-License-Identifier: GPL-3.0-or-later
// The choice between the Windows back-ends: ASPI or the SCSI pass-through.
#include "drivelib/backends/WindowsBackend.h"

#include "drivelib/backends/AspiBackend.h"
#include "drivelib/backends/SptiBackend.h"

namespace tavrel {

std::unique_ptr<Backend> ChooseWindowsBackend(const std::vector<std::string>& names, AspiSystem& aspi,
                                              SptiSystem& system) {
    if (names.empty() && AspiReportsAdapters(aspi))
        return std::make_unique<AspiBackend>(aspi, system);
    return std::make_unique<SptiBackend>(names, system);
}

#ifdef _WIN32
std::unique_ptr<Backend> ChooseWindowsBackend(const std::vector<std::string>& names) {
    return ChooseWindowsBackend(names, WindowsAspiSystem(), WindowsSptiSystem());
}
#endif

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The choice between the Windows back-ends: ASPI or the SCSI pass-through.
#pragma once
#include "drivelib/backends/AspiSystem.h"
#include "drivelib/backends/SptiSystem.h"
#include "drivelib/backends/Transport.h"

#include <memory>
#include <string>
#include <vector>

namespace tavrel {

// Named drive letters always go through the pass-through. Otherwise ASPI when its layer loads and reports
// a host adapter, else the pass-through's scan of the CD/DVD drive letters.
std::unique_ptr<Backend> ChooseWindowsBackend(const std::vector<std::string>& names, AspiSystem& aspi,
                                              SptiSystem& system);

#ifdef _WIN32
// The same on the real system.
std::unique_ptr<Backend> ChooseWindowsBackend(const std::vector<std::string>& names);
#endif

} // namespace tavrel

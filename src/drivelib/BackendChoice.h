// SPDX-License-Identifier: GPL-3.0-or-later
// Chooses the drive back-end (emulator or SG_IO) from the environment.
#pragma once
#include "drivelib/Clock.h"
#include "drivelib/backends/Transport.h"

#include <memory>
#include <string>
#include <vector>

namespace tavrel {

// The environment that decides the back-end: TAVREL_SIMULATE lists emulator profiles (colon-separated,
// files or names of shipped profiles); otherwise TAVREL_DEVICES lists the device nodes to open, and
// without it /dev/sr0, /dev/sr1, ... are scanned (on Windows: drive letters, and the CD/DVD letters).
struct BackendSettings {
    std::vector<std::string> SimulatedProfiles;
    std::vector<std::string> DeviceNodes;
    std::vector<std::string> ProfileFolders;

    static BackendSettings FromEnvironment();
};

std::vector<std::string> SplitColonList(const std::string& text);
// TAVREL_DEVICES: colon-separated on Linux, semicolon-separated on Windows (drive letters hold a colon).
std::vector<std::string> SplitDeviceList(const std::string& text);

// Folders searched for shipped profiles: the discs folder of each data folder (DataFolders).
std::vector<std::string> DefaultProfileFolders();

std::unique_ptr<Backend> ChooseBackend(const BackendSettings& settings, Clock& clock = SystemClock());

} // namespace tavrel

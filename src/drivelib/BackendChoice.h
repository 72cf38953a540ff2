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
// without it /dev/sr0, /dev/sr1, ... are scanned.
struct BackendSettings {
    std::vector<std::string> SimulatedProfiles;
    std::vector<std::string> DeviceNodes;
    std::vector<std::string> ProfileFolders;

    static BackendSettings FromEnvironment();
};

std::vector<std::string> SplitColonList(const std::string& text);

// Folders searched for shipped profiles: beside the program (../share/tavrel/discs), then the source tree's.
std::vector<std::string> DefaultProfileFolders();

std::unique_ptr<Backend> ChooseBackend(const BackendSettings& settings, Clock& clock = SystemClock());

} // namespace tavrel

// Chooses the drive back-end (emulator or SG_IO) from the environment.
#include "drivelib/BackendChoice.h"

#include "drivelib/emulator/EmulatorBackend.h"

#if defined(__linux__)
#include "drivelib/backends/SgIoBackend.h"
#include <unistd.h>
#endif

#include <cstdlib>

#ifndef TAVREL_PROFILE_DIR
#define TAVREL_PROFILE_DIR "resources/discs"
#endif

namespace tavrel {

std::vector<std::string> SplitColonList(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::vector<std::string> DefaultProfileFolders() {
    std::vector<std::string> folders;
#if defined(__linux__)
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string path(self, std::size_t(length));
        const std::size_t slash = path.find_last_of('/');
        if (slash != std::string::npos)
            folders.push_back(path.substr(0, slash) + "/../share/tavrel/discs");
    }
#endif
    folders.push_back(TAVREL_PROFILE_DIR);
    return folders;
}

BackendSettings BackendSettings::FromEnvironment() {
    BackendSettings settings;
    if (const char* simulate = std::getenv("TAVREL_SIMULATE"))
        settings.SimulatedProfiles = SplitColonList(simulate);
    if (const char* devices = std::getenv("TAVREL_DEVICES"))
        settings.DeviceNodes = SplitColonList(devices);
    settings.ProfileFolders = DefaultProfileFolders();
    return settings;
}

std::unique_ptr<Backend> ChooseBackend(const BackendSettings& settings, Clock& clock) {
    if (!settings.SimulatedProfiles.empty()) {
        std::vector<DriveProfile> profiles;
        std::vector<std::string> errors;
        for (const std::string& name : settings.SimulatedProfiles) {
            ProfileLoad load = LoadDriveProfile(name, settings.ProfileFolders);
            if (load.Profile)
                profiles.push_back(std::move(*load.Profile));
            else
                errors.push_back(load.Error);
        }
        return std::make_unique<EmulatorBackend>(std::move(profiles), clock, std::move(errors));
    }
#if defined(__linux__)
    return std::make_unique<SgIoBackend>(settings.DeviceNodes);
#else
    return nullptr;
#endif
}

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// Chooses the drive back-end (emulator or SG_IO) from the environment.
#include "drivelib/BackendChoice.h"

#include "drivelib/DataFolders.h"
#include "drivelib/emulator/EmulatorBackend.h"

#if defined(__linux__)
#include "drivelib/backends/SgIoBackend.h"
#elif defined(_WIN32)
#include "drivelib/backends/WindowsBackend.h"
#endif

#include <cstdlib>

namespace tavrel {

namespace {

// The non-empty parts of a list separated by `separator`.
std::vector<std::string> SplitList(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

std::vector<std::string> SplitColonList(const std::string& text) {
    return SplitList(text, ':');
}

std::vector<std::string> SplitDeviceList(const std::string& text) {
#ifdef _WIN32
    // "D:" holds the separator of the Linux list.
    return SplitList(text, ';');
#else
    return SplitColonList(text);
#endif
}

std::vector<std::string> DefaultProfileFolders() {
    std::vector<std::string> folders;
    for (const std::string& data : DataFolders())
        folders.push_back(data + "/discs");
    return folders;
}

BackendSettings BackendSettings::FromEnvironment() {
    BackendSettings settings;
    if (const char* simulate = std::getenv("TAVREL_SIMULATE"))
        settings.SimulatedProfiles = SplitColonList(simulate);
    if (const char* devices = std::getenv("TAVREL_DEVICES"))
        settings.DeviceNodes = SplitDeviceList(devices);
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
#elif defined(_WIN32)
    return ChooseWindowsBackend(settings.DeviceNodes);
#else
    return nullptr;
#endif
}

} // namespace tavrel

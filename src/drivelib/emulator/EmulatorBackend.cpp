// The emulator back-end: one emulated drive per profile.
#include "drivelib/emulator/EmulatorBackend.h"

#include "drivelib/InterfaceMode.h"
#include "drivelib/emulator/EmulatedDrive.h"

namespace tavrel {

EmulatorBackend::EmulatorBackend(std::vector<DriveProfile> profiles, Clock& clock, std::vector<std::string> errors)
    : profiles_(std::move(profiles)), clock_(clock), errors_(std::move(errors)) {}

std::int32_t EmulatorBackend::InterfaceMode() const {
    return InterfaceSimulated;
}

std::vector<DeviceCandidate> EmulatorBackend::OpenDevices() {
    std::vector<DeviceCandidate> candidates;
    for (DriveProfile& profile : profiles_) {
        DeviceCandidate candidate;
        candidate.Name = "sim:" + profile.Name;
        candidate.Address = profile.Address;
        candidate.Handle = std::make_unique<EmulatedDrive>(std::move(profile), clock_);
        candidates.push_back(std::move(candidate));
    }
    profiles_.clear();
    return candidates;
}

std::vector<std::string> EmulatorBackend::ScanNotes() const {
    std::vector<std::string> notes;
    for (const std::string& error : errors_)
        notes.push_back("=> " + error);
    return notes;
}

} // namespace tavrel

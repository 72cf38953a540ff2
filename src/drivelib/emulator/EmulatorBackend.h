// The emulator back-end: one emulated drive per profile.
#pragma once
#include "drivelib/Clock.h"
#include "drivelib/backends/Transport.h"
#include "drivelib/emulator/DriveProfile.h"

#include <vector>

namespace tavrel {

// Emulated drives, one per profile, in the order given. Their names ("sim:dvd+r") stand where the
// drive letter stands, so a user always sees that a drive is not real.
class EmulatorBackend final : public Backend {
public:
    EmulatorBackend(std::vector<DriveProfile> profiles, Clock& clock, std::vector<std::string> errors = {});
    std::int32_t InterfaceMode() const override;
    std::vector<DeviceCandidate> OpenDevices() override;
    std::vector<std::string> Errors() const override { return errors_; }
    std::vector<std::string> ScanNotes() const override;

private:
    std::vector<DriveProfile> profiles_;
    Clock& clock_;
    std::vector<std::string> errors_;
};

} // namespace tavrel

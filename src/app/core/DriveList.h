// SPDX-License-Identifier: GPL-3.0-or-later
// The drive list: the writers, their write features, the selection and the writer logos.
#pragma once
#include "app/core/MainState.h"
#include "drivelib/DriveCommands.h"

#include <cstdint>
#include <string>

namespace tavrel {

class IdentificationRun;

struct FeatureFlags {
    bool Present = false;
    bool Current = false; // the disc in the drive is of this kind
    bool Write = false;
    std::uint16_t CurrentProfile = 0; // the profile of the disc in the drive, from the reply's header
};

struct WriteFeatures {
    bool Any = false;
    bool PlusR = false;
    bool PlusRw = false;
    bool Minus = false;
};

// GET CONFIGURATION for one feature; the flags come from the reply when it names the feature. A failed
// command leaves the flags false and, when asked for, its failure text in `errorText`.
std::uint8_t GetConfigFeature(CommandSet& drive, LogOutput& log, std::uint8_t featureCode, FeatureFlags& flags,
                              std::string* errorText = nullptr);

// The drive list: the DVD writers of the drive library, their write features, and the selection.
class DriveList {
public:
    DriveList(MainState& state, DriveCommands& drive, IdentificationRun& run);

    void PopulateDriveList();
    // Refused while a run holds the lock.
    void DriveFilterClick();
    // The selected item changed (or was set after a population).
    void SourceDriveChange();
    // Selects an item; refused (the selection stays) while a run holds the lock.
    void SelectItem(int index);
    WriteFeatures ProbeWriteFeatures();
    void ShowWriterLogos(int index);

    // How much of each command the debug log traces (the command-line tool's -v and -vv).
    std::int32_t CommandTraceLevel = TraceWithData;

private:
    bool AddDriveIfWriter(std::int32_t id);
    bool RefusedDuringRun(const char* what);
    void ReportEmptyList();
    void ReportInaccessibleNodes();

    MainState& state_;
    DriveCommands& drive_;
    IdentificationRun& run_;
};

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The program's on/off options as they stand in memory.
#pragma once
#include "drivelib/LibraryOptions.h"

namespace tavrel {

// The on/off options of the program as they stand in memory; the settings load and store them.
struct OptionState final : LibraryOptions {
    bool AttachMediaBlock = false;        // "Attach 'Media Code'-Block"
    bool AttachDriveCapabilities = false; // "Attach 'Drive Capabilities'"
    bool DiscardHeader = true;            // "Discard 4-Byte Header Preceding 'Media Code'-Block"
    bool ReduceTransferLength = false;    // "Only Partially Retrieve 'Media Code'-Block ..."
    bool AttachDunmereFormat = false;     // the paste text attachment; off at every start
    bool CheckForUpdate = true;
    bool CycleButtonImage = false;

    bool PartialRetrieval() const override { return ReduceTransferLength; }
};

} // namespace tavrel

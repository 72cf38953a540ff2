// SPDX-License-Identifier: GPL-3.0-or-later
// The drive list: the writers, their write features, the selection and the writer logos.
#include "app/core/DriveList.h"

#include "app/core/IdentificationRun.h"
#include "drivelib/MmcCommands.h"
#include "drivelib/MmcReplies.h"
#include "drivelib/backends/NodeAccess.h"
#include "text/OutsideText.h"

#include <algorithm>
#include <array>

namespace tavrel {

namespace {

constexpr std::size_t EntryTextLimit = 22;

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

const char* Word(int count) {
    return count == 1 ? "Drive" : "Drives";
}

} // namespace

std::uint8_t GetConfigFeature(CommandSet& drive, LogOutput& log, std::uint8_t featureCode, FeatureFlags& flags,
                              std::string* errorText) {
    flags = FeatureFlags{};
    std::array<std::uint8_t, Mmc::FeatureReplyLength> reply{};
    const std::uint8_t status = drive.GetConfiguration(featureCode, reply.data());
    if (status == StatusComplete) {
        const FeatureReply feature = ParseFeatureReply(reply, featureCode);
        log.PrintDebug("GetConfig : Requested Feature Code = %02X - Returned  = %02X", featureCode,
                       feature.ReturnedCodeLow);
        flags.Current = feature.Current;
        flags.Write = feature.Write;
        flags.Present = feature.Present;
        flags.CurrentProfile = feature.CurrentProfile;
        if (errorText)
            errorText->clear();
        log.PrintDebug("GetConfig : FeaturePresent=%d, Current = %d - Write = %d", int(flags.Present),
                       int(flags.Current), int(flags.Write));
    } else if (errorText) {
        *errorText = drive.LastFailureText();
    }
    return status;
}

DriveList::DriveList(MainState& state, DriveCommands& drive, IdentificationRun& run)
    : state_(state), drive_(drive), run_(run) {}

WriteFeatures DriveList::ProbeWriteFeatures() {
    WriteFeatures features;
    FeatureFlags flags;
    GetConfigFeature(drive_, state_.Log, Mmc::FeatureDvdPlusR, flags);
    if (flags.Write) {
        state_.Log.PrintDebug("+R write supported");
        features.PlusR = true;
    }
    GetConfigFeature(drive_, state_.Log, Mmc::FeatureDvdPlusRw, flags);
    if (flags.Write) {
        state_.Log.PrintDebug("+RW write supported");
        features.PlusRw = true;
    }
    GetConfigFeature(drive_, state_.Log, Mmc::FeatureDvdMinusRw, flags);
    if (flags.Present) {
        state_.Log.PrintDebug("-R/-RW write supported (feature present)");
        features.Minus = true;
    }
    features.Any = features.PlusR || features.PlusRw || features.Minus;
    return features;
}

bool DriveList::AddDriveIfWriter(std::int32_t id) {
    std::array<std::uint8_t, Mmc::InquiryDriveLength> inquiry{};
    if (drive_.Inquiry(inquiry.data()) != StatusComplete)
        return false;
    const std::string revision = ParseInquiry(inquiry).Revision;
    const WriteFeatures features = ProbeWriteFeatures();
    if (!features.Any || state_.DriveTable.size() >= std::size_t(DriveListCapacity)) {
        state_.Log.PrintDebug("=> Drive Rejected : DriveLibraryID=%d", id);
        return true;
    }
    const DeviceEntry* device = drive_.Device(id);
    const std::string vendor = Trim(device ? device->VendorId : std::string());
    const std::string product = Trim(device ? device->ProductId : std::string());
    const std::string letter = device ? device->DriveLetter : std::string("?:");
    // The INQUIRY texts are the drive's own Windows-1252 bytes: shown in UTF-8, stored for the record.
    state_.DriveItems.push_back("[" + letter + "] " + DisplayText(vendor) + " " + DisplayText(product) + " [FW " +
                                DisplayText(revision) + "]");
    DriveListEntry entry;
    entry.LibraryId = id;
    entry.PlusRWrite = features.PlusR;
    entry.PlusRwWrite = features.PlusRw;
    entry.MinusWrite = features.Minus;
    entry.Vendor = LineSafeText(vendor.substr(0, EntryTextLimit));
    entry.Product = LineSafeText(product.substr(0, EntryTextLimit));
    entry.Firmware = LineSafeText(revision.substr(0, EntryTextLimit));
    state_.DriveTable.push_back(entry);
    state_.Log.PrintDebug("=> Drive Accepted : ComboxBoxitem=%d - DriveLibraryID=%d", int(state_.DriveItems.size()) - 1,
                          id);
    return true;
}

void DriveList::ReportEmptyList() {
    const int devices = drive_.GetDeviceCount();
    state_.Log.PrintStatus(Colour::Red, "No Supported Drives Found (Out Of %d Available %s)", devices, Word(devices));
    if (devices == 0)
        state_.Log.PrintStatus("Verify ASPI/SPTI Installation");
    else
        state_.Log.PrintStatus("Disc Identification Requires A DVD+R/+RW or DVD-R/-RW Writer");
#if defined(__linux__)
    // What a Linux user checks first: the drive's node, and the right to open it for reading and writing.
    if (drive_.BackendMode() == InterfacePassThrough)
        state_.Log.PrintStatus("Linux : Check That The Writer's Node (/dev/sr0, /dev/sr1, ... Or TAVREL_DEVICES) "
                               "Exists And That You May Read And Write It");
#endif
    state_.DriveItems.push_back(NoSupportedDrivesItem);
    state_.DriveTable.push_back(DriveListEntry{});
    for (ControlId control : RunControls)
        if (control != ControlId::MenuExit && control != ControlId::MenuAdvanced)
            run_.SetControl(control, false);
    run_.SetMenuItemState(MenuItemId::Exit, true);
}

// A device node that exists but could not be opened is the commonest failure on Linux.
void DriveList::ReportInaccessibleNodes() {
    for (const std::string& node : drive_.DeniedNodes()) {
        const std::string group = OwningGroup(node);
        if (group.empty())
            state_.Log.PrintStatus(Colour::Red, "ERROR : No Access To %s (Read-Write Access Is Needed)", node.c_str());
        else
            state_.Log.PrintStatus(Colour::Red,
                                   "ERROR : No Access To %s (Read-Write Access Is Needed, Usually Membership Of "
                                   "The Group '%s')",
                                   node.c_str(), group.c_str());
    }
}

void DriveList::PopulateDriveList() {
    state_.DriveItems.clear();
    state_.DriveTable.clear();
    state_.Log.PrintDebug("=> Populating Drive List");
    for (const std::string& note : drive_.ScanNotes())
        state_.Log.PrintDebug("%s", note.c_str());
    const int devices = drive_.GetDeviceCount();
    for (std::int32_t id = 1; id <= devices; ++id) {
        state_.Log.PrintDebug("*** >START : DriveLibraryID=%d", id);
        drive_.SelectDevice(id);
        drive_.SetTrace(CommandTraceLevel, TraceEveryCommand);
        AddDriveIfWriter(id);
        state_.Log.PrintDebug("*** <END : DriveLibraryID=%d", id);
    }
    const int items = int(state_.DriveItems.size());
    if (items == 0) {
        ReportEmptyList();
    } else {
        for (ControlId control : RunControls)
            if (control != ControlId::MenuAdvanced)
                run_.SetControl(control, true);
        state_.Log.PrintStatus("%d Supported %s Found (Out Of %d Available %s)", items, Word(items), devices,
                               Word(devices));
        drive_.SelectDevice(1);
    }
    ReportInaccessibleNodes();
    state_.Notify(&MainStateListener::DriveListChanged);
    SelectItem(0);
    state_.Log.PrintDebug("**********************END OF DRIVE SCAN *****************");
}

// While a run holds the lock the drive list stays as it is: the run goes on with its drive, and
// repopulating would unlock the controls (and the window's closing) under it.
bool DriveList::RefusedDuringRun(const char* what) {
    if (!run_.Running())
        return false;
    state_.Log.PrintDebug("%s refused : an identification is running", what);
    return true;
}

void DriveList::DriveFilterClick() {
    if (RefusedDuringRun("Drive list filter change"))
        return;
    state_.DriveFilterChecked = !state_.DriveFilterChecked;
    if (state_.DriveFilterChecked)
        state_.Log.PrintStatus("Repopulating Drive List With Device Filter Enabled");
    else
        state_.Log.PrintStatus("Repopulating Drive List With Device Filter Disabled");
    PopulateDriveList();
}

void DriveList::SelectItem(int index) {
    if (RefusedDuringRun("Drive selection change"))
        return;
    state_.SelectedItem = index;
    SourceDriveChange();
}

void DriveList::SourceDriveChange() {
    const int index = state_.SelectedItem;
    const std::int32_t id = state_.SelectedEntry().LibraryId;
    state_.Log.PrintDebug("Drive selection changed : ComboboxItem %d active [0=first] = DriveLibraryID %d", index, id);
    drive_.SelectDevice(id);
    ShowWriterLogos(index);
    run_.ResetResults();
}

void DriveList::ShowWriterLogos(int) {
    const DriveListEntry& entry = state_.SelectedEntry();
    state_.Logos = WriterLogos{entry.PlusRWrite, entry.PlusRwWrite, entry.MinusWrite};
    if (entry.MinusWrite)
        state_.SetActiveSheet(SheetId::Minus);
    if (entry.PlusRWrite || entry.PlusRwWrite || !entry.MinusWrite)
        state_.SetActiveSheet(SheetId::Plus);
    state_.Notify(&MainStateListener::WriterLogosChanged);
    state_.ProcessPendingMessages();
}

} // namespace tavrel

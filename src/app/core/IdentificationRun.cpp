// SPDX-License-Identifier: GPL-3.0-or-later
// One identification: lock, reset, wait for the disc, family decision, decode, report, unlock.
#include "app/core/IdentificationRun.h"

#include "protocol/RecordKeys.h"

#include "app/core/DriveList.h"
#include "config/BuildConfig.h"
#include "decode/AdipDecoder.h"
#include "decode/BdDecoder.h"
#include "decode/CdDecoder.h"
#include "decode/PrerecordedDecoder.h"
#include "drivelib/MmcCommands.h"
#include "settings/LoadSettings.h"
#include "text/OutsideText.h"

#include <array>
#include <vector>

namespace tavrel {

namespace RecordKey = protocol::RecordKey;

IdentificationRun::IdentificationRun(MainState& state, DriveCommands& drive, SettingsAccess& settings)
    : state_(state), drive_(drive), settings_(settings) {}

void WriteStartupLines(MainState& state, const ASPI& drive) {
    state.Log.PrintStatus("Tavrel V%s", state.VersionString.c_str());
    state.Log.PrintStatus("Initializing ASPI/SPTI Drive Interface");
    switch (drive.GetInterfaceMode()) {
    case InterfaceAspi:
        state.Log.PrintStatus("ASPI Drive Interface Successfully Initialized");
        break;
    case InterfacePassThrough:
        state.Log.PrintStatus("SPTI Drive Interface Successfully Initialized");
        break;
    case InterfaceSimulated:
        state.Log.PrintStatus("Simulated Drive Interface Successfully Initialized");
        break;
    default:
        break; // the drive list reports the failure
    }
    for (const std::string& error : drive.Errors()) {
        state.Log.PrintStatus(Colour::Red, "ERROR : %s", error.c_str());
    }
}

void IdentificationRun::SetCloseAllowed(bool allowed) {
    state_.Notify(&MainStateListener::CloseAllowedChanged, allowed);
    state_.MayClose = allowed;
    state_.ProcessPendingMessages();
}

void IdentificationRun::SetMenuItemState(MenuItemId item, bool enabled) {
    state_.Controls.Menu(item) = enabled;
    if (item == MenuItemId::Exit)
        SetCloseAllowed(enabled);
    state_.Notify(&MainStateListener::MenuItemStateChanged, item, enabled);
}

void IdentificationRun::SetControl(ControlId control, bool enabled) {
    if (const std::optional<MenuItemId> item = MenuItemOf(control)) {
        SetMenuItemState(*item, enabled);
        return;
    }
    state_.Controls.Plain(control) = enabled;
    state_.Notify(&MainStateListener::ControlsChanged);
}

// Locking disables the run's controls in the list's order; unlocking enables the buttons and the drive
// list first, then the menu items in the same order.
void IdentificationRun::Lock() {
    for (ControlId control : RunControls)
        SetControl(control, false);
}

void IdentificationRun::Unlock() {
    for (ControlId control : RunControls)
        if (!MenuItemOf(control))
            state_.Controls.Plain(control) = true;
    state_.Notify(&MainStateListener::ControlsChanged);
    for (ControlId control : RunControls)
        if (MenuItemOf(control))
            SetControl(control, true);
}

void IdentificationRun::SetPollTimer(bool enabled) {
    pollEnabled_ = enabled;
    state_.Notify(&MainStateListener::PollTimerChanged, enabled);
}

void IdentificationRun::PrintFailureLine(const char* prefix) {
    const std::string outcome = drive_.LastFailureText();
    state_.Log.PrintStatus(Colour::Red, "%s : %s", prefix, outcome.c_str());
}

// A drive that went away during the run: one red line after the run's own lines, naming the device and
// the system error.
void IdentificationRun::ReportLostDrive() {
    const std::uint32_t error = drive_.LostError();
    if (error == 0)
        return;
    const DeviceEntry* device = drive_.Device(drive_.GetCurrentDevice());
    const std::string system = Tools::SystemErrorWords(error);
    state_.Log.PrintStatus(Colour::Red, "ERROR : Drive %s Stopped Responding : %s",
                           device ? device->DriveLetter.c_str() : "?:", system.c_str());
    if (outcome_ != RunOutcome::Identified)
        outcome_ = RunOutcome::DriveError;
}

void IdentificationRun::FinishRun() {
    ReportLostDrive();
    Unlock();
}

void IdentificationRun::ADIP_ButtonClick() {
    outcome_ = RunOutcome::Running;
    Lock();
    drive_.ClearLostError();
    ResetResults();
    if (drive_.TestUnitReady() == StatusComplete) {
        IdentifyDisc();
        FinishRun();
    } else if (drive_.LastOutcome().MediumNotPresent()) {
        PrintFailureLine("Unable To Initialize Disc");
        outcome_ = RunOutcome::NoDisc;
        FinishRun();
    } else {
        pollTag_ = 0;
        SetPollTimer(true);
    }
}

void IdentificationRun::PollDiscTimerTimer() {
    if (!pollEnabled_)
        return;
    if (pollTag_ == 0) {
        state_.Log.PrintStatus(Colour::Blue, "Waiting For Drive To Initialize Disc...");
    }
    ++pollTag_;
    if (drive_.TestUnitReady() == StatusComplete) {
        pollTag_ = 0;
        SetPollTimer(false);
        IdentifyDisc();
        FinishRun();
        return;
    }
    // A drive that has gone away ends the wait at once, as a missing disc does.
    if (!drive_.LastOutcome().MediumNotPresent() && drive_.LostError() == 0 && pollTag_ < PollDiscTicks)
        return;
    pollTag_ = 0;
    SetPollTimer(false);
    PrintFailureLine("Unable To Initialize Disc In Time");
    outcome_ = RunOutcome::NotReadyInTime;
    FinishRun();
}

DecodeContext IdentificationRun::MakeDecodeContext() {
    return DecodeContext{drive_,
                         state_.Log,
                         state_.Submission->Record,
                         state_.Sheets,
                         state_.Listing,
                         state_.Options,
                         state_.DiscKind,
                         state_.SelectedItemText(),
                         &state_.Submission->DiscLabel,
                         state_.MediaSiteHost};
}

void IdentificationRun::ReportDecoderResult(bool succeeded) {
    state_.Notify(&MainStateListener::ResultsChanged);
    if (succeeded) {
        if (state_.MakerNameInStatus && state_.Sheets.ManufacturerName)
            state_.Log.PrintStatus("INFO : Manufacturer (From Its ID) : %s",
                                   SafeUtf8Text(*state_.Sheets.ManufacturerName).c_str());
        state_.Log.PrintStatus(Colour::Blue, "Disc Identification Completed Successfully");
        IncrementIdentifyCount(settings_, state_.IdentifyCounter);
        outcome_ = RunOutcome::Identified;
    } else {
        state_.Log.PrintStatus(Colour::Red, "Disc Identification Did Not Complete Successfully");
        ResetResults();
        outcome_ = RunOutcome::DecoderFailed;
    }
}

// The bold line that names the disc family; the family's sheet comes to the front.
void IdentificationRun::AnnounceFamily(SheetId sheet, const char* line, int discKind) {
    state_.Log.StatusBold = true;
    state_.SetActiveSheet(sheet);
    state_.Log.PrintStatus("%s", line);
    state_.DiscKind = discKind;
    state_.Log.StatusBold = false;
}

void IdentificationRun::IdentifyDisc() {
    state_.Log.PrintDebug("Get Configuration to determine Disc Type....");
    state_.DiscKind = DiscKindNone;
    FeatureFlags plusR, plusRw;
    GetConfigFeature(drive_, state_.Log, Mmc::FeatureDvdPlusR, plusR);
    GetConfigFeature(drive_, state_.Log, Mmc::FeatureDvdPlusRw, plusRw);

    if (plusR.Current || plusRw.Current) {
        AnnounceFamily(SheetId::Plus, "DVD+R/+RW Medium Detected. Starting Identification...", DiscKindPlus);
        DecodeContext context = MakeDecodeContext();
        ReportDecoderResult(DecodeAdip(context, plusR.Current ? PlusHint::DvdPlusR : PlusHint::DvdPlusRw));
        return;
    }
    if (drive_.ReadMediaCodeBlock(Mmc::FormatPrerecorded, state_.MediaCodeBlock.data()) == StatusComplete) {
        AnnounceFamily(SheetId::Minus, "DVD-R/-RW Medium Detected. Starting Identification...", DiscKindMinus);
        DecodeContext context = MakeDecodeContext();
        ReportDecoderResult(DecodePrerecorded(context, state_.MediaCodeBlock));
        return;
    }
    // Some drives mark only the DVD+R Dual Layer feature current for a DL disc.
    FeatureFlags plusRDualLayer;
    GetConfigFeature(drive_, state_.Log, Mmc::FeatureDvdPlusRDualLayer, plusRDualLayer);
    if (plusRDualLayer.Current) {
        AnnounceFamily(SheetId::Plus, "DVD+R/+RW Medium Detected. Starting Identification...", DiscKindPlus);
        DecodeContext context = MakeDecodeContext();
        ReportDecoderResult(DecodeAdip(context, PlusHint::DvdPlusR));
        return;
    }
    // Where the DVD paths find nothing, a BD-R/-RE or a CD-R/-RW may still be in the drive.
    FeatureFlags bdRead;
    GetConfigFeature(drive_, state_.Log, Mmc::FeatureBdRead, bdRead);
    const std::uint16_t profile = bdRead.CurrentProfile;
    const bool bdProfile = profile >= Mmc::ProfileBdRom && profile <= Mmc::ProfileBdRe;
    if ((bdProfile || bdRead.Current) && IdentifyBd(profile))
        return;
    if (!bdProfile && !bdRead.Current && (profile == Mmc::ProfileCdR || profile == Mmc::ProfileCdRw) && IdentifyCd())
        return;
    ReportUnsupportedMedium();
}

// The BD path: the Disc Information decides. False when the disc is no BD-R or BD-RE (a BD-ROM, a reply
// that is not a Disc Information); the run then ends as for any unsupported medium.
bool IdentificationRun::IdentifyBd(std::uint16_t profile) {
    state_.Log.PrintDebug("Read Disc Structure (BD) to determine Disc Type....");
    std::vector<std::uint8_t> reply(Mmc::BdDiscInformationLength);
    if (drive_.ReadBdDiscInformation(reply.data()) != StatusComplete) {
        state_.Log.PrintDebug("BD Disc Information Read Failed : %s", drive_.LastFailureText().c_str());
        return false;
    }
    const BdDiscInformation info = ParseBdDiscInformation(reply);
    switch (info.Problem) {
    case BdDiscInformation::Fault::Short:
        state_.Log.PrintStatus(Colour::Red, "ERROR : BD Disc Information Too Short : %d Bytes Of At Least 116",
                               int(info.Length));
        return false;
    case BdDiscInformation::Fault::NoIdentifier:
        state_.Log.PrintStatus(Colour::Red, "ERROR : BD Disc Information Does Not Begin With \"DI\"");
        return false;
    case BdDiscInformation::Fault::None:
        break;
    }
    if (info.Kind == BdDiscKind::ReadOnly) {
        state_.Log.PrintDebug("Disc Information Disc Type %s : BD-ROM", LineSafeText(info.DiscTypeId).c_str());
        return false;
    }
    if (info.Kind == BdDiscKind::Unknown) {
        state_.Log.PrintStatus(Colour::Red, "ERROR : BD Disc Information Names An Unknown Disc Type [%s]",
                               LineSafeText(info.DiscTypeId).c_str());
        return false;
    }
    AnnounceFamily(SheetId::Bd, "BD-R/-RE Medium Detected. Starting Identification...", DiscKindBd);
    DecodeContext context = MakeDecodeContext();
    ReportDecoderResult(DecodeBd(context, info, profile));
    return true;
}

// The CD-R/-RW path: the ATIP decides. False when the drive gives none, or what it gives is not an ATIP.
bool IdentificationRun::IdentifyCd() {
    state_.Log.PrintDebug("Read TOC/PMA/ATIP (ATIP) to determine Disc Type....");
    std::array<std::uint8_t, Mmc::AtipReplyLength> reply{};
    if (drive_.ReadAtip(reply.data()) != StatusComplete) {
        state_.Log.PrintDebug("ATIP Read Failed : %s", drive_.LastFailureText().c_str());
        return false;
    }
    const AtipInformation atip = ParseAtip(reply);
    switch (atip.Problem) {
    case AtipInformation::Fault::Short:
        state_.Log.PrintStatus(Colour::Red, "ERROR : ATIP Too Short : %d Bytes Of At Least 15", int(atip.Length));
        return false;
    case AtipInformation::Fault::NotValid:
        state_.Log.PrintDebug("ATIP Not Valid : Byte 6 Bit 7 Is Clear");
        return false;
    case AtipInformation::Fault::None:
        break;
    }
    AnnounceFamily(SheetId::Cd, "CD-R/-RW Medium Detected. Starting Identification...", DiscKindCd);
    DecodeContext context = MakeDecodeContext();
    ReportDecoderResult(DecodeCd(context, reply, atip));
    return true;
}

void IdentificationRun::ReportUnsupportedMedium() {
    state_.Log.StatusBold = true;
    state_.Log.PrintStatus("Unsupported Medium Detected");
    state_.Log.StatusBold = false;
    state_.Log.PrintStatus(Colour::Red,
                           "Disc Identification Requires DVD+R/+RW or DVD-R/-RW Media And Matching Writer");
    ResetResults();
    outcome_ = RunOutcome::UnsupportedMedium;
}

void IdentificationRun::WriteOpeningRecordLines() {
    IdentificationRecord& record = state_.Submission->Record;
    const DriveListEntry& drive = state_.SelectedEntry();
    record.Clear();
    record.AddDataLine("%s=001", RecordKey::TemplateVersion);
    record.AddDataLine("%s=" TAVREL_VERSION_RECORD, RecordKey::ProgramVersion);
    record.AddDataLine("%s=%s", RecordKey::AnonymousUserId, state_.InstallationID.c_str());
    record.AddDataLine("%s=%s", RecordKey::TransactionId, settings_.CreateGuidString().c_str());
    record.AddDataLine("%s=%s", RecordKey::DriveVendorId, drive.Vendor.c_str());
    record.AddDataLine("%s=%s", RecordKey::DriveProductId, drive.Product.c_str());
    record.AddDataLine("%s=%s", RecordKey::DriveFirmware, drive.Firmware.c_str());
    record.AddDataLine("%s=%d", RecordKey::DriveWritePlusR, int(drive.PlusRWrite));
    record.AddDataLine("%s=%d", RecordKey::DriveWritePlusRw, int(drive.PlusRwWrite));
    record.AddDataLine("%s=%d", RecordKey::DriveWriteMinusRRw, int(drive.MinusWrite));
}

// The draft is emptied in place, never replaced: a run that is processing window messages when the
// reset comes keeps writing through its references, and its later lines land in the new record.
void IdentificationRun::ResetResults() {
    *state_.Submission = SubmissionDraft{};
    state_.Notify(&MainStateListener::SubmissionReset);
    state_.Sheets.Reset();
    state_.Notify(&MainStateListener::ShowStatusTab);
    state_.Log.Clear(LogWindowId::MediaBlock);
    state_.Log.Clear(LogWindowId::Device);
    state_.DiscKind = DiscKindNone;
    WriteOpeningRecordLines();
    const DriveListEntry& drive = state_.SelectedEntry();
    state_.Submission->DriveLabel = "[" + DisplayText(drive.Vendor + " " + drive.Product) + "]";
    state_.Submission->FirmwareLabel = "[" + DisplayText(drive.Firmware) + "]";
    state_.Notify(&MainStateListener::ResultsChanged);
    state_.ProcessPendingMessages();
}

} // namespace tavrel

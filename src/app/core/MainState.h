// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's shared state, apart from any window: results, logs, record, drives, locks.
#pragma once
#include "config/BuildConfig.h"
#include "decode/DecodeContext.h"
#include "decode/IdentificationRecord.h"
#include "drivelib/DriveOutput.h"
#include "output/LogOutput.h"
#include "output/OptionState.h"
#include "output/ResultSheets.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrel {

constexpr int DriveListCapacity = 255;
constexpr const char* NoSupportedDrivesItem = "No Supported Drives Found";

// One item of the drive list: a DVD writer with its three write flags.
struct DriveListEntry {
    std::int32_t LibraryId = 0; // 0 in an empty entry
    bool PlusRWrite = false;    // feature 2Bh with its Write bit
    bool PlusRwWrite = false;   // feature 2Ah with its Write bit
    bool MinusWrite = false;    // feature 2Fh present
    std::string Vendor;         // trimmed, at most 22 bytes, control bytes as "." (the record's form)
    std::string Product;
    std::string Firmware;
};

// The four menu items a run locks, each with a colour and a grey glyph.
enum class MenuItemId { Exit, Identify, CopyToClipboard, Advanced };

// Every control an identification locks.
enum class ControlId {
    IdentifyButton,
    ClipboardButton,
    MenuIdentify,
    MenuExit,
    MenuCopyToClipboard,
    SourceDrive,
    MenuAdvanced
};

// The one list of the controls a run locks, in the order it locks them. An empty drive list disables
// the same controls except `Exit` (the program can still end) and `Advanced`.
inline constexpr ControlId RunControls[] = {
    ControlId::IdentifyButton,      ControlId::ClipboardButton, ControlId::MenuIdentify, ControlId::MenuExit,
    ControlId::MenuCopyToClipboard, ControlId::SourceDrive,     ControlId::MenuAdvanced};

// The menu item a control is, if it is one.
std::optional<MenuItemId> MenuItemOf(ControlId control);

struct ControlState {
    bool IdentifyButton = true;
    bool ClipboardButton = true;
    bool SourceDrive = true;
    bool MenuIdentify = true;
    bool MenuExit = true;
    bool MenuCopyToClipboard = true;
    bool MenuAdvanced = true;
    bool& Menu(MenuItemId item);
    // The state of a control that is not a menu item (a button or the drive list).
    bool& Plain(ControlId control);
};

// What the submission dialog of the current identification holds: the record and its labels.
struct SubmissionDraft {
    IdentificationRecord Record;
    std::string DiscLabel = NotAvailable;
    std::string DriveLabel;
    std::string FirmwareLabel;
    std::string StatusLabel = "Waiting For User To Complete Step 3";
};

// Views follow the state through this; every hook has an empty default.
class MainStateListener {
public:
    virtual ~MainStateListener() = default;
    virtual void ControlsChanged() {}
    virtual void MenuItemStateChanged(MenuItemId, bool /*enabled*/) {}
    virtual void CloseAllowedChanged(bool /*allowed*/) {}
    virtual void ResultsChanged() {}
    // The submission draft has been emptied for a new identification (its dialog starts afresh).
    virtual void SubmissionReset() {}
    virtual void ActiveSheetChanged() {}
    virtual void ShowStatusTab() {}
    virtual void DriveListChanged() {}
    virtual void WriterLogosChanged() {}
    virtual void PollTimerChanged(bool /*enabled*/) {}
};

// The main window's state shared by the identification run, the decoders and the views.
class MainState final : public DriveOutput {
public:
    MainState();

    MediaCodeBuffer MediaCodeBlock{};
    int DiscKind = DiscKindNone;
    bool MayClose = true;
    ListingRoute Listing; // DumpToRecord and RecordIndex
    LogOutput Log;
    ResultSheets Sheets;
    OptionState Options;
    // One draft for the life of the state; a reset empties it in place (see ResetResults).
    std::unique_ptr<SubmissionDraft> Submission;

    std::string VersionString = TAVREL_VERSION_TEXT;
    std::string VersionLong = TAVREL_VERSION_LONG;
    std::string HomePageAddress;
    std::string MediaSiteHost;
    // The window names the maker of an identified disc (from its ID) in one INFO status line; the
    // command-line tool prints its own line after the report instead.
    bool MakerNameInStatus = false;
    std::string InstallationID;
    std::int32_t IdentifyCounter = 0;

    std::vector<DriveListEntry> DriveTable; // entry n belongs to item n
    std::vector<std::string> DriveItems;    // the items of the drive list
    int SelectedItem = -1;
    bool DriveFilterChecked = true;
    WriterLogos Logos;
    ControlState Controls;

    MainStateListener* Listener = nullptr;

    // The selected item's entry; an empty entry when none (or the placeholder) is selected.
    const DriveListEntry& SelectedEntry() const;
    std::string SelectedItemText() const;
    void SetActiveSheet(SheetId sheet);
    void ProcessPendingMessages();

    // The drive library's text.
    void DebugText(std::string_view line) override;
    void MediaBlockText(std::string_view line) override;
    void RecordText(std::string_view line) override;
    ListingRoute& Route() override { return Listing; }

    template <typename Hook, typename... Args> void Notify(Hook hook, Args... args) {
        if (Listener)
            (Listener->*hook)(args...);
    }
};

} // namespace tavrel

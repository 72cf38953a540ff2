// The main window's shared state: controls, selection and the library's text routing.
#include "app/core/MainState.h"

#include "config/BuildConfig.h"

namespace tavrel {

bool& ControlState::Menu(MenuItemId item) {
    switch (item) {
    case MenuItemId::Exit:
        return MenuExit;
    case MenuItemId::Identify:
        return MenuIdentify;
    case MenuItemId::CopyToClipboard:
        return MenuCopyToClipboard;
    case MenuItemId::Advanced:
        break;
    }
    return MenuAdvanced;
}

std::optional<MenuItemId> MenuItemOf(ControlId control) {
    switch (control) {
    case ControlId::MenuIdentify:
        return MenuItemId::Identify;
    case ControlId::MenuExit:
        return MenuItemId::Exit;
    case ControlId::MenuCopyToClipboard:
        return MenuItemId::CopyToClipboard;
    case ControlId::MenuAdvanced:
        return MenuItemId::Advanced;
    default:
        return std::nullopt;
    }
}

bool& ControlState::Plain(ControlId control) {
    switch (control) {
    case ControlId::IdentifyButton:
        return IdentifyButton;
    case ControlId::ClipboardButton:
        return ClipboardButton;
    default:
        break;
    }
    return SourceDrive;
}

MainState::MainState()
    : Submission(std::make_unique<SubmissionDraft>()), HomePageAddress(TAVREL_HOME_PAGE),
      MediaSiteHost(TAVREL_MEDIA_SITE_HOST) {}

const DriveListEntry& MainState::SelectedEntry() const {
    static const DriveListEntry empty;
    if (SelectedItem < 0 || std::size_t(SelectedItem) >= DriveTable.size())
        return empty;
    return DriveTable[std::size_t(SelectedItem)];
}

std::string MainState::SelectedItemText() const {
    if (SelectedItem < 0 || std::size_t(SelectedItem) >= DriveItems.size())
        return {};
    return DriveItems[std::size_t(SelectedItem)];
}

void MainState::SetActiveSheet(SheetId sheet) {
    Sheets.Active = sheet;
    Notify(&MainStateListener::ActiveSheetChanged);
}

void MainState::ProcessPendingMessages() {
    if (Log.ProcessPendingMessages)
        Log.ProcessPendingMessages();
}

void MainState::DebugText(std::string_view line) {
    Log.PrintDebug("%.*s", int(line.size()), line.data());
}

void MainState::MediaBlockText(std::string_view line) {
    Log.PrintMediaBlock("%.*s", int(line.size()), line.data());
}

void MainState::RecordText(std::string_view line) {
    Submission->Record.AddText(line);
}

} // namespace tavrel

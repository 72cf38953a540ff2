// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands and its rendering of the identification core's state.
#include "app/gui/TForm1.h"

#include "app/core/StateReport.h"
#include "app/gui/TAboutForm.h"
#include "app/gui/dialogs/TDebugForm.h"
#include "app/gui/widgets/ClipboardCopy.h"
#include "app/gui/widgets/NamedBitmaps.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace tavrel {

namespace {

constexpr int DebugWindowOffset = 60;
constexpr int DoubleClicksBeforeDebugWindow = 3;

const char* MenuGlyph(MenuItemId item, bool enabled) {
    switch (item) {
    case MenuItemId::Exit:
        return enabled ? "ID_MENU_EXIT_COLOUR" : "ID_MENU_EXIT_GRAY";
    case MenuItemId::Identify:
        return enabled ? "ID_MENU_IDENTIFY_COLOUR" : "ID_MENU_IDENTIFY_GREY";
    case MenuItemId::CopyToClipboard:
        return enabled ? "ID_MENU_CLIPBOARD_COLOUR" : "ID_MENU_CLIPBOARD_GREY";
    case MenuItemId::Advanced:
        break;
    }
    return enabled ? "ID_MENU_BINARY_COLOUR" : "ID_MENU_BINARY_GREY";
}

void SetLines(QTextEdit* edit, const std::vector<std::string>& lines) {
    QStringList texts;
    for (const std::string& line : lines)
        texts << QString::fromStdString(line);
    edit->setPlainText(texts.join(QLatin1Char('\n')));
}

} // namespace

void TForm1::ADIP_ButtonClick() {
    if (!ADIP_Button->isEnabled())
        return;
    run_->ADIP_ButtonClick();
}

void TForm1::IdentifyClick() {
    ADIP_Button->click();
}

void TForm1::CopyToClipboardClick() {
    ClipboardButton->click();
}

void TForm1::ExitClick() {
    close();
}

void TForm1::AboutClick() {
    AboutForm->Prepare(QString::fromStdString(state_.VersionLong));
    AboutForm->exec();
}

void TForm1::ClipboardButtonClick() {
    ClipboardRichEdit->clear();
    LoggingPageControl->setCurrentWidget(StatusTabSheet);
    const ClipboardReport report =
        BuildClipboardReport(ReportInputsOf(state_, PlusMinusPageControl->ActiveSheet(), state_.Options));
    state_.Log.PrintStatus("%s", report.StatusLine.c_str());
    ClipboardRichEdit->setPlainText(QString::fromStdString(report.Text));
    CopyTextToClipboard(QString::fromStdString(report.Text), state_.Log, seams_);
}

void TForm1::CopyLogWindow(LogRichEdit* window, bool selection) {
    CopyRichEditToClipboard(window, selection ? CopyMode::Selection : CopyMode::WholeText, state_.Log, seams_);
}

void TForm1::ClearAll(LogRichEdit* window) {
    for (LogWindowId id : {LogWindowId::Status, LogWindowId::Device, LogWindowId::MediaBlock})
        if (WindowOf(id) == window)
            tavrel::ClearAll(state_, *run_, id);
}

void TForm1::ToggleLogViewerDblClick() {
    if (DebugToggleCounter < DoubleClicksBeforeDebugWindow) {
        ++DebugToggleCounter;
        return;
    }
    if (DebugForm->isVisible()) {
        DebugForm->hide();
        return;
    }
    // Its frame goes 60,60 from the main window's frame. Placed before it shows: on the first showing the
    // window manager has not framed it yet, and a place given then is the frame's place; moved after
    // showing, it would be taken as the client's and the frame would sit a title bar higher.
    DebugForm->move(frameGeometry().topLeft() + QPoint(DebugWindowOffset, DebugWindowOffset));
    DebugForm->show();
    DebugForm->DebugMemo->ScrollToLastLine();
}

LogRichEdit* TForm1::WindowOf(LogWindowId window) const {
    switch (window) {
    case LogWindowId::Status:
        return StatusWindow;
    case LogWindowId::Device:
        return DeviceWindow;
    case LogWindowId::MediaBlock:
        return MediaBlockWindow;
    case LogWindowId::Debug:
        return DebugForm ? DebugForm->DebugMemo : nullptr;
    case LogWindowId::ExecLog:
        return DebugForm ? DebugForm->PHPExecLog : nullptr;
    }
    return nullptr;
}

void TForm1::LineAdded(LogWindowId window, const LogLine& line) {
    LogRichEdit* edit = WindowOf(window);
    if (!edit)
        return;
    edit->AddLine(line);
    // The hidden diagnostics window is scrolled when it shows: laying out its text for every line would
    // cost the drive scan more than the scan itself.
    if (window == LogWindowId::Status || (window == LogWindowId::Debug && DebugForm->isVisible()))
        edit->ScrollToLastLine();
}

void TForm1::LineInsertedAtTop(LogWindowId window, const LogLine& line) {
    if (LogRichEdit* edit = WindowOf(window))
        edit->InsertLineAtTop(QString::fromStdString(line.Text));
}

void TForm1::WindowCleared(LogWindowId window) {
    if (LogRichEdit* edit = WindowOf(window))
        edit->clear();
}

void TForm1::ScrollToTop(LogWindowId window) {
    if (LogRichEdit* edit = WindowOf(window))
        edit->ScrollToFirstLine();
}

void TForm1::ControlsChanged() {
    ADIP_Button->setEnabled(state_.Controls.IdentifyButton);
    ClipboardButton->setEnabled(state_.Controls.ClipboardButton);
    SourceDrive->setEnabled(state_.Controls.SourceDrive);
    UpdateOnlineCommands();
}

void TForm1::MenuItemStateChanged(MenuItemId item, bool enabled) {
    const QIcon glyph(NamedBitmap(MenuGlyph(item, enabled)));
    switch (item) {
    case MenuItemId::Exit:
        Exit->setEnabled(enabled);
        Exit->setIcon(glyph);
        break;
    case MenuItemId::Identify:
        Identify->setEnabled(enabled);
        Identify->setIcon(glyph);
        break;
    case MenuItemId::CopyToClipboard:
        CopyToClipboard->setEnabled(enabled);
        CopyToClipboard->setIcon(glyph);
        break;
    case MenuItemId::Advanced:
        Advanced->setEnabled(enabled);
        Advanced->setIcon(glyph);
        break;
    }
}

// While closing is refused the title bar offers no close button and the window manager's Close command
// is greyed; both come back when closing is allowed. The hint changes on the native window in place:
// QWidget::setWindowFlag would re-create the window, and the window manager would then place the new one
// by its client area, moving the window by its title bar at each lock and unlock.
void TForm1::CloseAllowedChanged(bool allowed) {
    Qt::WindowFlags flags = windowFlags();
    if (flags.testFlag(Qt::WindowCloseButtonHint) == allowed)
        return;
    flags.setFlag(Qt::WindowCloseButtonHint, allowed);
    overrideWindowFlags(flags);
    if (QWindow* native = windowHandle())
        native->setFlags(flags);
}

void TForm1::ResultsChanged() {
    FollowSubmission();
    PlusMinusPageControl->Render(state_.Sheets);
    if (DunmereRichEdit) // made with the start-up steps after the first showing (StartOrder)
        SetLines(DunmereRichEdit, state_.Sheets.PasteLines);
}

void TForm1::ActiveSheetChanged() {
    PlusMinusPageControl->ShowSheet(state_.Sheets.Active);
}

void TForm1::ShowStatusTab() {
    LoggingPageControl->setCurrentWidget(StatusTabSheet);
}

void TForm1::DriveListChanged() {
    const QSignalBlocker blocker(SourceDrive);
    SourceDrive->clear();
    for (const std::string& item : state_.DriveItems)
        SourceDrive->addItem(QString::fromStdString(item));
    SourceDrive->setCurrentIndex(0);
}

void TForm1::WriterLogosChanged() {
    const WriterLogos& logos = state_.Logos;
    PlusR_Image->setPixmap(NamedBitmap(logos.PlusR ? "ID_LOGO_PLUS_R_ENABLED" : "ID_LOGO_PLUS_R_DISABLED"));
    PlusRW_Image->setPixmap(NamedBitmap(logos.PlusRW ? "ID_LOGO_PLUS_RW_ENABLED" : "ID_LOGO_PLUS_RW_DISABLED"));
    MinusR_Image->setPixmap(NamedBitmap(logos.Minus ? "ID_LOGO_MINUS_R_ENABLED" : "ID_LOGO_MINUS_R_DISABLED"));
    MinusRW_Image->setPixmap(NamedBitmap(logos.Minus ? "ID_LOGO_MINUS_RW_ENABLED" : "ID_LOGO_MINUS_RW_DISABLED"));
    for (QLabel* logo : {PlusR_Image, PlusRW_Image, MinusR_Image, MinusRW_Image})
        logo->adjustSize();
    LayOutWriterLogos();
}

// Centres the +R/+RW pair over the "Identify" button, puts the minus logos directly below and the white
// pixel over the bottom-left pixel of the +RW logo. Integer pixels, halves truncated.
void TForm1::LayOutWriterLogos() {
    const int plusRLeft = ADIP_Button->x() + (ADIP_Button->width() - PlusRW_Image->width() - PlusR_Image->width()) / 2;
    const int top = PlusR_Image->y(); // the logos' row, placed when the window was built
    PlusR_Image->move(plusRLeft, top);
    PlusRW_Image->move(plusRLeft + PlusR_Image->width(), top);
    MinusR_Image->move(plusRLeft, top + PlusR_Image->height());
    MinusRW_Image->move(MinusR_Image->x() + MinusR_Image->width(), PlusRW_Image->y() + PlusRW_Image->height());
    WhitePixel_Image->move(MinusRW_Image->x(), MinusRW_Image->y() - 1);
    WhitePixel_Image->raise();
}

void TForm1::PollTimerChanged(bool enabled) {
    if (enabled)
        PollDiscTimer->start();
    else
        PollDiscTimer->stop();
}

} // namespace tavrel

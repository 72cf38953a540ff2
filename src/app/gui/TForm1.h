// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: components, handlers and its rendering of the core's state.
#pragma once
#include "app/core/DriveList.h"
#include "app/core/IdentificationRun.h"
#include "app/core/MainState.h"
#include "app/core/UserCommands.h"
#include "app/gui/widgets/LogRichEdit.h"
#include "app/gui/widgets/ResultSheetView.h"
#include "app/gui/widgets/Seams.h"
#include "drivelib/DriveCommands.h"
#include "online/OnlineSetup.h"
#include "online/VersionCheck.h"
#include "settings/SettingsAccess.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolButton;

namespace tavrel {

class TAboutForm;
class TDebugForm;
class TSubmitForm;

// The main window: the drive list, the "Identify" and "Clipboard" buttons, the result sheets with the
// writer logos, and the three log windows. It renders the identification core's state and forwards
// the user's commands to it; it holds no identification logic of its own.
class TForm1 final : public QMainWindow, public MainStateListener, public LogListener {
    Q_OBJECT
public:
    // When the start-up steps run. AllAtOnce: all of them in the constructor. FirstPaintFirst (the
    // program): the constructor builds what the window's size needs; the hidden tabs' logs, the result
    // sheets' rows, the start-up lines, the drive scan, the diagnostics window, the About box and the
    // version check follow as the first step once the window is shown, before it first paints, so the
    // window maps sooner and paints the same first state.
    enum class StartOrder { AllAtOnce, FirstPaintFirst };

    TForm1(DriveCommands& drive, SettingsAccess& settings, DesktopSeams seams,
           OnlineSetup online = OnlineSetup::FromEnvironment(), StartOrder order = StartOrder::AllAtOnce);
    ~TForm1() override;

    // Called once the start-up steps have run after the first showing (StartOrder::FirstPaintFirst).
    std::function<void()> Started;

    MainState& State() { return state_; }
    IdentificationRun& Run() { return *run_; }
    DriveList& Drives() { return *drives_; }

    // Components, by their names.
    QComboBox* SourceDrive = nullptr;
    QToolButton* ADIP_Button = nullptr;
    QToolButton* ClipboardButton = nullptr;
    ResultSheetView* PlusMinusPageControl = nullptr;
    QLabel* PlusR_Image = nullptr;
    QLabel* PlusRW_Image = nullptr;
    QLabel* MinusR_Image = nullptr;
    QLabel* MinusRW_Image = nullptr;
    QLabel* WhitePixel_Image = nullptr;
    QTabWidget* LoggingPageControl = nullptr;
    QWidget* StatusTabSheet = nullptr;
    QWidget* DriveTabSheet = nullptr;
    QWidget* MediaCodeBlockTabSheet = nullptr;
    LogRichEdit* StatusWindow = nullptr;
    LogRichEdit* DeviceWindow = nullptr;
    LogRichEdit* MediaBlockWindow = nullptr;
    QTextEdit* ClipboardRichEdit = nullptr;
    QTextEdit* DunmereRichEdit = nullptr;
    QLabel* ToggleLogViewer = nullptr;
    QLabel* StatusBarPanel = nullptr;
    QTimer* PollDiscTimer = nullptr;
    QTimer* ServerLoadTestingTimer = nullptr;
    TDebugForm* DebugForm = nullptr;
    TAboutForm* AboutForm = nullptr;
    TSubmitForm* SubmitForm = nullptr; // the current identification's dialog, re-created by every reset

    QAction* Identify = nullptr;
    QAction* CopyToClipboard = nullptr;
    QAction* Exit = nullptr;
    QAction* AttachMediaBlockToClipboardCopy = nullptr;
    QAction* AttachDeviceCapabilitiesToClipboardCopy = nullptr;
    QMenu* Advanced = nullptr;
    QAction* DiscardHeader = nullptr;
    QAction* ReduceTransferLength = nullptr;
    QAction* ShowButtonMenu = nullptr;
    QAction* CheckForUpdateNow = nullptr;
    QAction* AutomaticallyCheckForUpdateOnStartup = nullptr;
    QAction* SubmitDisc = nullptr;
    QAction* LookUpdisc = nullptr;
    QAction* VelmoraMediaForum = nullptr;
    QAction* VisitTavrelWebSite = nullptr;
    QAction* VisitTavrelWebSiteMirror = nullptr;
    QAction* E_Mail = nullptr;
    QAction* ImportantInformation1 = nullptr;
    QAction* About = nullptr;
    QMenu* ButtonPopupMenu = nullptr;
    QAction* CycleButtonImageOnStartUp = nullptr;
    QAction* ButtonImage1 = nullptr;
    QAction* ButtonImage2 = nullptr;
    QAction* ButtonImage3 = nullptr;
    QMenu* DunmerePopupMenu = nullptr;
    QAction* AttachDunmereFormat = nullptr;
    QMenu* DrivePopupMenu = nullptr;
    QAction* DriveFilter = nullptr;

    int DebugToggleCounter = 0;

    // Handlers.
    void ADIP_ButtonClick();
    void IdentifyClick();
    void ClipboardButtonClick();
    void CopyToClipboardClick();
    void ExitClick();
    void AboutClick();
    void ToggleLogViewerDblClick();
    void StatusBar1Click();
    void ShowButtonMenuClick();
    void ButtonImage1Click(QAction* sender);
    void ImportantInformation1Click();
    void VisitTavrelWebSiteClick();
    void VisitTavrelWebSiteMirrorClick();
    void E_MailClick();
    void CopyLogWindow(LogRichEdit* window, bool selection);
    // The online services.
    void StartupVersionCheck();
    void CheckForUpdateNowClick();
    void SubmitDiscClick();
    void LookUpdiscClick();
    void VelmoraMediaForumClick();
    VersionCheck& Versions() { return *versionCheck_; }
    void ClearAll(LogRichEdit* window);

    // What an option item shows: its picture in MyIconImageList (0 off, 1 on). The items only render
    // the options state (State().Options), which is the truth the program reads.
    static bool IsOptionOn(const QAction* item);
    static void SetOption(QAction* item, bool on);
    int ActiveButtonImage() const { return activeButtonImage_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildComponents();
    void BuildHiddenEdits();
    void BuildMenus();
    void BuildPopupMenus();
    void FormCreate();
    // The start-up steps the first paint does not wait for (see StartOrder); runs once.
    void FinishStart();
    void LoadSettings();
    struct OptionItem {
        QAction* Item;
        StoredOption Option;
    };
    std::vector<OptionItem> OptionItems() const;
    void ConnectOptionItems();
    void RenderOptions();
    void LayOutWriterLogos();
    void BuildOnlineMenuItems(QMenu* online);
    void CreateOnlineServices();
    void FollowSubmission();
    void UpdateOnlineCommands();
    void CloseOnlineServices();
    // Places the window's whole frame, title bar included, in the middle of its screen.
    void CentreOnScreen();

    // MainStateListener
    void ControlsChanged() override;
    void MenuItemStateChanged(MenuItemId item, bool enabled) override;
    void CloseAllowedChanged(bool allowed) override;
    void ResultsChanged() override;
    void SubmissionReset() override { submitStale_ = true; }
    void ActiveSheetChanged() override;
    void ShowStatusTab() override;
    void DriveListChanged() override;
    void WriterLogosChanged() override;
    void PollTimerChanged(bool enabled) override;
    // LogListener
    void LineAdded(LogWindowId window, const LogLine& line) override;
    void LineInsertedAtTop(LogWindowId window, const LogLine& line) override;
    void WindowCleared(LogWindowId window) override;
    void ScrollToTop(LogWindowId window) override;

    LogRichEdit* WindowOf(LogWindowId window) const;

    DriveCommands& drive_;
    SettingsAccess& settings_;
    DesktopSeams seams_;
    MainState state_;
    std::unique_ptr<IdentificationRun> run_;
    std::unique_ptr<DriveList> drives_;
    OnlineSetup online_;
    std::unique_ptr<VersionCheck> versionCheck_; // the main window's transport "T+V_0"
    bool submitStale_ = true; // a reset has emptied the record: the next results get a new SubmitForm
    int activeButtonImage_ = 1;
    bool centred_ = false;
    StartOrder startOrder_ = StartOrder::AllAtOnce;
    bool started_ = false; // FinishStart has run
};

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's components, layout and start-up.
#include "app/gui/TForm1.h"

#include "app/gui/StartupTimes.h"
#include "app/gui/TAboutForm.h"
#include "app/gui/dialogs/TDebugForm.h"
#include "app/gui/widgets/NamedBitmaps.h"
#include "config/BuildConfig.h"
#include "settings/LoadSettings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

// The named bitmaps live in this library's resource file; a static library must ask for them.
static void InitNamedBitmaps() {
    Q_INIT_RESOURCE(tavrel);
}

namespace tavrel {

namespace {

// Client area 577 x 527: the central part and the status bar below it.
constexpr int ClientWidth = 577;
constexpr int ClientHeight = 527;
constexpr int StatusBarHeight = 22;
constexpr QRect SourceDriveBox{8, 6, 457, 22};
constexpr QRect SheetsBox{8, 34, 457, 233};
constexpr QRect IdentifyBox{480, 80, 87, 102};
constexpr QRect ToggleLogViewerBox{ClientWidth - 81, 183, 81, 18};
constexpr QRect ClipboardBox{480, 202, 87, 64};
constexpr QRect LoggingBox{8, 273, 561, 226};
constexpr int LogosTop = 36;

QWidget* LogTab(QTabWidget* tabs, const char* name, const char* caption) {
    auto* sheet = new QWidget(tabs);
    sheet->setObjectName(QString::fromLatin1(name));
    tabs->addTab(sheet, QString::fromLatin1(caption));
    return sheet;
}

// A log window placed on its tab; shown, as the tab may be showing already.
void PlaceLog(QWidget* sheet, LogRichEdit* window) {
    window->setParent(sheet);
    window->setGeometry(0, 0, LoggingBox.width() - 6, LoggingBox.height() - 28);
    window->show();
}

QLabel* Logo(QWidget* parent, const char* name) {
    auto* image = new QLabel(parent);
    image->setObjectName(QString::fromLatin1(name));
    image->setAttribute(Qt::WA_TranslucentBackground);
    return image;
}

} // namespace

TForm1::TForm1(DriveCommands& drive, SettingsAccess& settings, DesktopSeams seams, OnlineSetup online, StartOrder order)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      drive_(drive), settings_(settings), seams_(std::move(seams)), online_(std::move(online)), startOrder_(order) {
    InitNamedBitmaps();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tavrel"));
    run_ = std::make_unique<IdentificationRun>(state_, drive_, settings_);
    drives_ = std::make_unique<DriveList>(state_, drive_, *run_);
    BuildComponents();
    StartupMark("components");
    BuildMenus();
    StartupMark("menus");
    BuildPopupMenus();
    StartupMark("popups");
    ConnectOptionItems();
    FormCreate();
}

TForm1::~TForm1() {
    CloseOnlineServices();
    state_.Log.SetListener(nullptr);
    state_.Listener = nullptr;
    drive_.SetOutput(nullptr);
}

void TForm1::BuildComponents() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    client->setFixedSize(ClientWidth, ClientHeight - StatusBarHeight);
    setCentralWidget(client);

    SourceDrive = new QComboBox(client);
    SourceDrive->setObjectName(QStringLiteral("SourceDrive"));
    SourceDrive->setGeometry(SourceDriveBox);
    SourceDrive->setFont(QFont(QStringLiteral("Tahoma"), 8));

    PlusMinusPageControl = new ResultSheetView(
        client, startOrder_ == StartOrder::FirstPaintFirst ? ResultSheetView::Rows::Later : ResultSheetView::Rows::Now);
    PlusMinusPageControl->setGeometry(SheetsBox);

    PlusR_Image = Logo(client, "PlusR_Image");
    PlusRW_Image = Logo(client, "PlusRW_Image");
    MinusR_Image = Logo(client, "MinusR_Image");
    MinusRW_Image = Logo(client, "MinusRW_Image");
    WhitePixel_Image = Logo(client, "WhitePixel_Image");
    PlusR_Image->move(IdentifyBox.x(), LogosTop);
    WhitePixel_Image->setPixmap(NamedBitmap("ID_WHITE_PIXEL"));
    WhitePixel_Image->setFixedSize(1, 1);

    ADIP_Button = new QToolButton(client);
    ADIP_Button->setObjectName(QStringLiteral("ADIP_Button"));
    ADIP_Button->setText(QStringLiteral("Identify"));
    ADIP_Button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ADIP_Button->setGeometry(IdentifyBox);
    ADIP_Button->setIconSize(QSize(75, 73));
    ADIP_Button->setFont(QFont(QStringLiteral("Tahoma"), 8));

    ToggleLogViewer = new QLabel(client);
    ToggleLogViewer->setObjectName(QStringLiteral("ToggleLogViewer"));
    ToggleLogViewer->setGeometry(ToggleLogViewerBox);
    ToggleLogViewer->installEventFilter(this);

    ClipboardButton = new QToolButton(client);
    ClipboardButton->setObjectName(QStringLiteral("ClipboardButton"));
    ClipboardButton->setText(QStringLiteral("Clipboard"));
    ClipboardButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ClipboardButton->setGeometry(ClipboardBox);
    ClipboardButton->setIconSize(QSize(32, 32));
    ClipboardButton->setFont(QFont(QStringLiteral("Tahoma"), 8));

    LoggingPageControl = new QTabWidget(client);
    LoggingPageControl->setObjectName(QStringLiteral("LoggingPageControl"));
    LoggingPageControl->setGeometry(LoggingBox);
    LoggingPageControl->setFont(QFont(QStringLiteral("Tahoma"), 8));
    StatusWindow = new LogRichEdit(LogRichEdit::Kind::Status, QStringLiteral("Status"), nullptr);
    StatusWindow->setObjectName(QStringLiteral("StatusWindow"));
    StatusTabSheet = LogTab(LoggingPageControl, "StatusTabSheet", "Status     ");
    DriveTabSheet = LogTab(LoggingPageControl, "DriveTabSheet", "Drive Capabilities     ");
    MediaCodeBlockTabSheet = LogTab(LoggingPageControl, "MediaCodeBlockTabSheet", "'Media Code'-Block     ");
    PlaceLog(StatusTabSheet, StatusWindow);
    connect(StatusWindow, &LogRichEdit::CopyRequested, this, &TForm1::CopyLogWindow);
    connect(StatusWindow, &LogRichEdit::ClearAllRequested, this, &TForm1::ClearAll);
    connect(StatusWindow, &LogRichEdit::LinkClicked, this, &TForm1::VisitTavrelWebSiteClick);
    if (startOrder_ == StartOrder::AllAtOnce)
        BuildHiddenEdits();

    StatusBarPanel = new QLabel(QStringLiteral("Tavrel  -  %1  -  %2")
                                    .arg(QStringLiteral(TAVREL_HOME_PAGE), QStringLiteral(TAVREL_CONTACT_ADDRESS)),
                                this);
    StatusBarPanel->setObjectName(QStringLiteral("StatusBar1"));
    StatusBarPanel->setAlignment(Qt::AlignCenter);
    StatusBarPanel->setFont(QFont(QStringLiteral("Tahoma"), 8));
    StatusBarPanel->setCursor(Qt::PointingHandCursor);
    StatusBarPanel->installEventFilter(this);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->setFixedHeight(StatusBarHeight);
    statusBar()->addWidget(StatusBarPanel, 1);

    PollDiscTimer = new QTimer(this);
    PollDiscTimer->setObjectName(QStringLiteral("PollDiscTimer"));
    PollDiscTimer->setInterval(int(PollDiscIntervalMs));
    connect(PollDiscTimer, &QTimer::timeout, this, [this] { run_->PollDiscTimerTimer(); });
    ServerLoadTestingTimer = new QTimer(this);
    ServerLoadTestingTimer->setObjectName(QStringLiteral("ServerLoadTestingTimer"));
    ServerLoadTestingTimer->setInterval(5000);

    connect(ADIP_Button, &QToolButton::clicked, this, &TForm1::ADIP_ButtonClick);
    connect(ClipboardButton, &QToolButton::clicked, this, &TForm1::ClipboardButtonClick);
    connect(SourceDrive, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        drives_->SelectItem(index); // refused while a run holds the lock
        SourceDrive->setCurrentIndex(state_.SelectedItem);
    });
    connect(PlusMinusPageControl, &QTabWidget::currentChanged, this,
            [this] { state_.Sheets.Active = PlusMinusPageControl->ActiveSheet(); });

    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// The edits the first paint does not show: the logs of the two hidden tabs, and the hidden, disabled edits
// that hold the clipboard report and the outside-site paste text.
void TForm1::BuildHiddenEdits() {
    DeviceWindow = new LogRichEdit(LogRichEdit::Kind::Device, QStringLiteral("Device"), nullptr);
    DeviceWindow->setObjectName(QStringLiteral("DeviceWindow"));
    MediaBlockWindow = new LogRichEdit(LogRichEdit::Kind::MediaBlock, QStringLiteral("Media"), nullptr);
    MediaBlockWindow->setObjectName(QStringLiteral("MediaBlockWindow"));
    PlaceLog(DriveTabSheet, DeviceWindow);
    PlaceLog(MediaCodeBlockTabSheet, MediaBlockWindow);
    for (LogRichEdit* window : {DeviceWindow, MediaBlockWindow}) {
        connect(window, &LogRichEdit::CopyRequested, this, &TForm1::CopyLogWindow);
        connect(window, &LogRichEdit::ClearAllRequested, this, &TForm1::ClearAll);
    }

    QWidget* client = centralWidget();
    ClipboardRichEdit = new QTextEdit(client);
    ClipboardRichEdit->setObjectName(QStringLiteral("ClipboardRichEdit"));
    DunmereRichEdit = new QTextEdit(client);
    DunmereRichEdit->setObjectName(QStringLiteral("DunmereRichEdit"));
    for (QTextEdit* hidden : {ClipboardRichEdit, DunmereRichEdit}) {
        hidden->setVisible(false);
        hidden->setEnabled(false);
        hidden->setReadOnly(true);
        hidden->setLineWrapMode(QTextEdit::NoWrap);
        hidden->setFont(QFont(QStringLiteral("Courier New"), 8));
    }
}

void TForm1::FormCreate() {
    // The time-stamps use the 24-hour "hh:mm:ss" format of LogOutput.
    ToggleLogViewer->setText(QString());
    PollDiscTimer->stop();
    state_.MayClose = true;
    state_.Listing.DumpToRecord = false;
    ClipboardButton->setIcon(TwoGlyphIcon("ID_BUTTON_CLIPBOARD"));
    DebugToggleCounter = 0;
    state_.Log.StatusColour = Colour::Black;
    state_.Log.StatusBold = false;
    CreateOnlineServices();
    StartupMark("online");

    state_.Log.ProcessPendingMessages = [] { QCoreApplication::processEvents(); };
    state_.Log.SetListener(this);
    state_.Listener = this;
    drive_.SetOutput(&state_);
    drive_.SetOptions(&state_.Options);

    LoadSettings();
    StartupMark("settings");
    state_.HomePageAddress = TAVREL_HOME_PAGE;
    state_.MakerNameInStatus = true;
    state_.VersionLong = TAVREL_VERSION_LONG;
    state_.VersionString = TAVREL_VERSION_TEXT;

    layout()->activate(); // the fixed size, so the window is centred on its real size
    adjustSize();
    CentreOnScreen();
    if (startOrder_ == StartOrder::AllAtOnce)
        FinishStart();
}

void TForm1::FinishStart() {
    if (started_)
        return;
    started_ = true;
    if (!DeviceWindow)
        BuildHiddenEdits();
    DebugForm = new TDebugForm(this, state_.Log, online_, seams_);
    DebugForm->hide();
    for (const LogLine& line : state_.Log.Window(LogWindowId::Debug).Lines()) // written before it existed
        DebugForm->DebugMemo->AddLine(line);
    connect(DebugForm->DebugMemo, &LogRichEdit::CopyRequested, this, &TForm1::CopyLogWindow);
    connect(DebugForm->DebugMemo, &LogRichEdit::ClearAllRequested, this,
            [this] { state_.Log.Clear(LogWindowId::Debug); });
    connect(DebugForm, &TDebugForm::ExecCopyRequested, this, &TForm1::CopyLogWindow);
    connect(DebugForm, &TDebugForm::ExecClearRequested, this, [this] { state_.Log.Clear(LogWindowId::ExecLog); });
    StartupMark("debug form");
    AboutForm = new TAboutForm(this);
    StartupMark("about");
    WriteStartupLines(state_, drive_);
    StartupMark("startup lines");
    run_->ResetResults();
    StartupMark("reset");
    drives_->PopulateDriveList();
    StartupMark("drive list");
    StartupVersionCheck();
    StartupMark("version check");
}

void TForm1::CentreOnScreen() {
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect frame = frameGeometry();
    move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
}

// The frame's size is known once the window is shown; it is centred again then, once.
void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    StartupMark("show event");
    if (centred_)
        return;
    centred_ = true;
    CentreOnScreen();
    // Queued: the start-up steps that wait for the first showing (StartOrder::FirstPaintFirst) run once the
    // window is shown.
    QTimer::singleShot(0, this, [this] {
        if (!started_) {
            // The map request goes out first (the window system otherwise gets it only when the event loop next
            // waits). The events handled meanwhile, and those the scan's log lines let through, paint nothing:
            // the window paints once, with the finished state.
            setUpdatesEnabled(false);
            QGuiApplication::sync();
            StartupMark("sent");
            FinishStart();
            setUpdatesEnabled(true);
            repaint(); // the expose that came while updates were off painted nothing
            if (Started)
                Started();
        }
        CentreOnScreen();
    });
}

void TForm1::LoadSettings() {
    // The window's start-up steps: the stored options (CheckForUpdate among them), the button picture
    // advanced when cycling is on, the installation identifier created on first use.
    const LoadedSettings loaded = tavrel::LoadSettings(settings_);
    state_.Options = loaded.Options;
    ButtonImage1Click(loaded.ButtonImage == 2 ? ButtonImage2 : loaded.ButtonImage == 3 ? ButtonImage3 : ButtonImage1);
    state_.InstallationID = loaded.InstallationID;
    state_.IdentifyCounter = loaded.IdentifyCounter;
    RenderOptions();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!state_.MayClose) {
        event->ignore();
        return;
    }
    if (DebugForm)
        DebugForm->close();
    CloseOnlineServices();
    event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ToggleLogViewer && event->type() == QEvent::MouseButtonDblClick) {
        ToggleLogViewerDblClick();
        return true;
    }
    if (watched == StatusBarPanel && event->type() == QEvent::MouseButtonRelease) {
        StatusBar1Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The diagnostics window's tabs, menus, unlock and the server's execution log with its chart.
#include "app/gui/dialogs/TDebugForm.h"

#include "app/gui/dialogs/ExecLogChart.h"
#include "text/OutsideText.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace tavrel {

namespace {

enum Tab { LoggingTab = 0, ExecLogTab = 1, GraphTab = 2 };

// Listing a reply's records: paragraphs of this many lines, and slices of about this many milliseconds
// between which the window handles its events.
constexpr int LinesPerParagraph = 256;
constexpr int ExecLogSliceMs = 10;

// A record as the log shows it: Windows-1252 bytes as their characters, cut where PrintExecLog's
// 10000-byte buffer would cut it, never inside a character.
QString ShownRecord(std::string_view record) {
    std::string shown = DisplayText(record);
    if (shown.size() >= MessageBufferSize) {
        std::size_t cut = MessageBufferSize - 1;
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
            --cut;
        shown.resize(cut);
    }
    return QString::fromStdString(shown);
}

// The tab selections that unlock the server commands, in order.
constexpr int UnlockSequence[] = {GraphTab, LoggingTab, ExecLogTab, GraphTab, ExecLogTab, LoggingTab};

QWidget* Sheet(QTabWidget* tabs, const char* name, const QString& caption, QWidget* content) {
    auto* sheet = new QWidget(tabs);
    sheet->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(sheet);
    layout->addWidget(content);
    tabs->addTab(sheet, caption);
    return sheet;
}

QAction* Item(QMenu* menu, const char* name, const char* caption) {
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

} // namespace

TDebugForm::TDebugForm(QWidget* owner, LogOutput& log, const OnlineSetup& online, DesktopSeams seams)
    : QWidget(owner, Qt::Window), log_(log), seams_(std::move(seams)) {
    setObjectName(QStringLiteral("DebugForm"));
    setWindowTitle(QStringLiteral("Debugging Output "));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(780, 580);
    BuildTabs();
    BuildMenus();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DebugPageControl);
    FormCreate(online);
}

TDebugForm::~TDebugForm() {
    transport_.reset(); // a download under way ends without its callback
}

void TDebugForm::BuildTabs() {
    DebugPageControl = new QTabWidget(this);
    DebugPageControl->setObjectName(QStringLiteral("DebugPageControl"));
    DebugPageControl->setFont(QFont(QStringLiteral("Tahoma"), 8));
    DebugMemo = new LogRichEdit(LogRichEdit::Kind::Debug, QStringLiteral("Logging"), nullptr);
    DebugMemo->setObjectName(QStringLiteral("DebugMemo"));
    TabSheet1 = Sheet(DebugPageControl, "TabSheet1", QStringLiteral("Logging"), DebugMemo);
    PHPExecLog = new LogRichEdit(LogRichEdit::Kind::Debug, QStringLiteral("Exec"), nullptr);
    PHPExecLog->setObjectName(QStringLiteral("PHPExecLog"));
    TabSheet2 = Sheet(DebugPageControl, "TabSheet2", QStringLiteral("PHP Exec Log"), PHPExecLog);
    MyChart = new ExecLogChart(nullptr);
    TabSheet3 = Sheet(DebugPageControl, "TabSheet3", QStringLiteral("PHP Exec Graph [Page 0/0]"), MyChart);
    connect(DebugPageControl, &QTabWidget::currentChanged, this, &TDebugForm::DebugPageControlChange);
    connect(PHPExecLog, &LogRichEdit::CopyRequested, this, &TDebugForm::ExecCopyRequested);
}

void TDebugForm::BuildMenus() {
    RefreshPopupMenu = new QMenu(this);
    RefreshPopupMenu->setObjectName(QStringLiteral("RefreshPopupMenu"));
    RefreshFromServer = Item(RefreshPopupMenu, "RefreshFromServer", "Refresh From Server");
    RefreshPopupMenu->addSeparator();
    ExecCopyAll = Item(RefreshPopupMenu, "ExecCopyAll", "Copy All");
    ExecCopySelection = Item(RefreshPopupMenu, "ExecCopySelection", "Copy Selection");
    RefreshPopupMenu->addSeparator();
    Exec_ClearAll = Item(RefreshPopupMenu, "Exec_ClearAll", "Clear All");
    connect(RefreshFromServer, &QAction::triggered, this, &TDebugForm::RefreshFromServerClick);
    connect(ExecCopyAll, &QAction::triggered, this, [this] { emit ExecCopyRequested(PHPExecLog, false); });
    connect(ExecCopySelection, &QAction::triggered, this, [this] { emit ExecCopyRequested(PHPExecLog, true); });
    connect(Exec_ClearAll, &QAction::triggered, this, [this] {
        StopExecLogWork();
        emit ExecClearRequested();
    });

    GraphPopupMenu = new QMenu(this);
    GraphPopupMenu->setObjectName(QStringLiteral("GraphPopupMenu"));
    NextPage = Item(GraphPopupMenu, "NextPage", "Next Page");
    PreviousPage = Item(GraphPopupMenu, "PreviousPage", "Previous Page");
    GraphPopupMenu->addSeparator();
    DisplayAllDataOn1Page = Item(GraphPopupMenu, "DisplayAllDataOn1Page", "Display All Data On 1 Page");
    DisplayAllDataOn1Page->setCheckable(true);
    DisplayLabels = Item(GraphPopupMenu, "DisplayLabels", "Display Labels");
    DisplayLabels->setCheckable(true);
    DisplayLabels->setChecked(true);
    GraphPopupMenu->addSeparator();
    CopyGraph = Item(GraphPopupMenu, "CopyGraph", "Copy");
    connect(NextPage, &QAction::triggered, this, &TDebugForm::NextPageClick);
    connect(PreviousPage, &QAction::triggered, this, &TDebugForm::PreviousPageClick);
    connect(DisplayAllDataOn1Page, &QAction::triggered, this, &TDebugForm::DisplayAllDataOn1PageClick);
    connect(DisplayLabels, &QAction::triggered, this, &TDebugForm::DisplayLabelsClick);
    connect(CopyGraph, &QAction::triggered, this, &TDebugForm::CopyGraphClick);

    // No context menu on the server tabs until the unlock; the execution log's own menu is never used.
    PHPExecLog->disconnect(PHPExecLog, &QWidget::customContextMenuRequested, nullptr, nullptr);
    PHPExecLog->setContextMenuPolicy(Qt::NoContextMenu);
    MyChart->setContextMenuPolicy(Qt::NoContextMenu);
    connect(PHPExecLog, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { RefreshPopupMenu->popup(PHPExecLog->mapToGlobal(at)); });
    connect(MyChart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { GraphPopupMenu->popup(MyChart->mapToGlobal(at)); });
}

void TDebugForm::FormCreate(const OnlineSetup& online) {
    execLogScript_ = online.Endpoints.ExecLogScript;
    transport_ = std::make_unique<CheckServer>(
        log_, true, "T+V_1",
        [this](const std::vector<std::string>& lines, int index) { return ProcessExecLogReply(lines, index); },
        online.MakeClient, online.Driver);
    execLogWork_ = new QTimer(this);
    execLogWork_->setInterval(0);
    connect(execLogWork_, &QTimer::timeout, this, &TDebugForm::ListExecLogSlice);
    DebugPageControl->setCurrentWidget(TabSheet1);
    ResetUnlock();
    RefreshFromServer->setEnabled(false);
}

void TDebugForm::ResetUnlock() {
    unlockStep_ = 0;
}

void TDebugForm::DebugPageControlChange(int index) {
    if (index == UnlockSequence[unlockStep_]) {
        ++unlockStep_;
    } else {
        unlockStep_ = 0; // a wrong selection restarts the sequence and does not count as its first step
        return;
    }
    if (unlockStep_ < int(std::size(UnlockSequence)))
        return;
    unlockStep_ = 0;
    Unlock();
}

void TDebugForm::Unlock() {
    unlocked_ = true;
    RefreshFromServer->setEnabled(true);
    log_.PrintExecLog("PHP access enabled...");
    PHPExecLog->setContextMenuPolicy(Qt::CustomContextMenu);
    MyChart->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TDebugForm::RefreshFromServerClick() {
    StopExecLogWork();
    log_.Clear(LogWindowId::ExecLog);
    log_.PrintExecLog("Initiating download of PHP_EXEC log file...");
    transport_->StartRetrieval(execLogScript_, "", "", "", "", "");
}

// The reply's lines are taken over at once (the transport's list is only lent for this call); listing
// and charting them runs in slices from the event loop. A capped reply (1 MiB) of short lines is half a
// million records.
bool TDebugForm::ProcessExecLogReply(const std::vector<std::string>& lines, int /*urlIndex*/) {
    StopExecLogWork();
    log_.Clear(LogWindowId::ExecLog);
    log_.PrintDebug("Initiating processing of server arguments (count=%d,DebugUnit.cpp) : ", int(lines.size()));
    replyLineCount_ = int(lines.size());
    if (lines.empty()) {
        FinishExecLog(); // the bars of the previous download stay
        return true;
    }
    pages_.Clear();
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 1;
    pending_.reserve(size);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->empty())
            continue;
        pending_ += *line;
        pending_ += '\n';
    }
    pages_.Reserve(std::size_t(std::count(pending_.begin(), pending_.end(), '\n')));
    pendingAt_ = 0;
    firstBar_ = true; // the reply's last record is the first, green bar
    if (pending_.empty())
        FinishExecLog();
    else
        execLogWork_->start();
    return true;
}

// One slice: records listed (a paragraph at a time) and turned into bars until the time is up.
void TDebugForm::ListExecLogSlice() {
    QElapsedTimer clock;
    clock.start();
    QString paragraph;
    int lines = 0;
    while (pendingAt_ < pending_.size()) {
        const std::size_t end = pending_.find('\n', pendingAt_);
        const std::string_view record = std::string_view(pending_).substr(pendingAt_, end - pendingAt_);
        pendingAt_ = end + 1;
        ExecLogBar bar = ParseExecLogRecord(record);
        bar.First = firstBar_;
        firstBar_ = false;
        pages_.Add(std::move(bar));
        if (lines > 0)
            paragraph += QChar(QChar::LineSeparator);
        paragraph += ShownRecord(record);
        if (++lines < LinesPerParagraph)
            continue;
        PHPExecLog->AppendLines(paragraph);
        paragraph.clear();
        lines = 0;
        if (clock.elapsed() >= ExecLogSliceMs)
            break;
    }
    if (lines > 0)
        PHPExecLog->AppendLines(paragraph);
    if (pendingAt_ >= pending_.size())
        FinishExecLog();
}

void TDebugForm::FinishExecLog() {
    execLogWork_->stop();
    pending_ = std::string(); // its memory goes too ("= {}" would keep it)
    pendingAt_ = 0;
    log_.PrintDebug("Done processing %d arguments from PHP Exec Log", replyLineCount_);
    PHPExecLog->ScrollToFirstLine();
    pages_.ShowPage(1);
    ShowChartPage();
}

// Ends a listing under way; the bars found so far stay charted.
void TDebugForm::StopExecLogWork() {
    if (!execLogWork_ || !execLogWork_->isActive())
        return;
    execLogWork_->stop();
    pending_ = std::string(); // its memory goes too ("= {}" would keep it)
    pendingAt_ = 0;
    pages_.ShowPage(1);
    ShowChartPage();
}

void TDebugForm::ShowChartPage() {
    MyChart->ShowPage(pages_);
    DebugPageControl->setTabText(GraphTab, QString::fromStdString(pages_.Caption()));
}

void TDebugForm::NextPageClick() {
    if (pages_.NextPage())
        ShowChartPage();
}

void TDebugForm::PreviousPageClick() {
    if (pages_.PreviousPage())
        ShowChartPage();
}

void TDebugForm::DisplayAllDataOn1PageClick() {
    pages_.SetBarsPerPage(DisplayAllDataOn1Page->isChecked() ? 0 : ExecLogBarsPerPage);
    ShowChartPage();
}

void TDebugForm::DisplayLabelsClick() {
    MyChart->SetValueLabelsVisible(DisplayLabels->isChecked());
}

void TDebugForm::CopyGraphClick() {
    auto data = std::make_unique<QMimeData>();
    data->setImageData(MyChart->Picture());
    if (seams_.SetClipboard)
        seams_.SetClipboard(std::move(data));
}

} // namespace tavrel

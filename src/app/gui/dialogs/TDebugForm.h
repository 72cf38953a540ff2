// SPDX-License-Identifier: GPL-3.0-or-later
// The hidden diagnostics window with the debug log.
#pragma once
// The hidden diagnostics window: the debug log, the execution log of the server scripts, and a paged
// bar chart of that log, fetched through the window's own transport "T+V_1" once a hidden sequence of
// tab selections has unlocked it.
#include "app/gui/widgets/LogRichEdit.h"
#include "app/gui/widgets/Seams.h"
#include "online/CheckServer.h"
#include "online/ExecLogPages.h"
#include "online/OnlineSetup.h"

#include <QWidget>
#include <memory>

class QAction;
class QMenu;
class QTabWidget;
class QTimer;

namespace tavrel {

class ExecLogChart;

class TDebugForm final : public QWidget {
    Q_OBJECT
public:
    TDebugForm(QWidget* owner, LogOutput& log, const OnlineSetup& online, DesktopSeams seams);
    ~TDebugForm() override;

    QTabWidget* DebugPageControl = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    LogRichEdit* DebugMemo = nullptr;
    LogRichEdit* PHPExecLog = nullptr;
    ExecLogChart* MyChart = nullptr;
    QMenu* RefreshPopupMenu = nullptr;
    QAction* RefreshFromServer = nullptr;
    QAction* ExecCopyAll = nullptr;
    QAction* ExecCopySelection = nullptr;
    QAction* Exec_ClearAll = nullptr;
    QMenu* GraphPopupMenu = nullptr;
    QAction* NextPage = nullptr;
    QAction* PreviousPage = nullptr;
    QAction* DisplayAllDataOn1Page = nullptr;
    QAction* DisplayLabels = nullptr;
    QAction* CopyGraph = nullptr;

    void DebugPageControlChange(int index);
    void RefreshFromServerClick();
    bool ProcessExecLogReply(const std::vector<std::string>& lines, int urlIndex);
    void NextPageClick();
    void PreviousPageClick();
    void DisplayAllDataOn1PageClick();
    void DisplayLabelsClick();
    void CopyGraphClick();

    // True while the records of a reply are still being listed and charted (a slice at a time, so the
    // window keeps answering).
    bool ExecLogBusy() const { return pendingAt_ < pending_.size(); }
    bool Unlocked() const { return unlocked_; }
    const ExecLogPages& Pages() const { return pages_; }
    CheckServer& Transport() { return *transport_; }

signals:
    // The execution log's copy and clear commands, served like the other logs'.
    void ExecCopyRequested(tavrel::LogRichEdit* edit, bool selection);
    void ExecClearRequested();

private:
    void BuildTabs();
    void BuildMenus();
    void FormCreate(const OnlineSetup& online);
    void ResetUnlock();
    void Unlock();
    void ShowChartPage();
    void ListExecLogSlice();
    void FinishExecLog();
    void StopExecLogWork();

    LogOutput& log_;
    DesktopSeams seams_;
    std::unique_ptr<CheckServer> transport_;
    ExecLogPages pages_;
    std::string execLogScript_;
    // The records of the reply being listed: non-empty lines, last first, each ended by "\n"; the
    // listing goes on from pendingAt_.
    std::string pending_;
    std::size_t pendingAt_ = 0;
    int replyLineCount_ = 0;
    bool firstBar_ = true;
    QTimer* execLogWork_ = nullptr;
    int unlockStep_ = 0; // selections of the unlock sequence matched so far
    bool unlocked_ = false;
};

} // namespace tavrel

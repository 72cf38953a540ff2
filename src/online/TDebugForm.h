// SPDX-License-Identifier: GPL-3.0-or-later
// The hidden diagnostics window with the debug log.
#pragma once
#include "ui/gui/LogRichEdit.h"

#include <QWidget>

class QTabWidget;

namespace tavrel {

// The hidden diagnostics window: its "Logging" tab holds the debug log (DebugMemo), which receives
// every drive command trace, the drive scan and an echo of every status line.
class TDebugForm final : public QWidget {
    Q_OBJECT
public:
    explicit TDebugForm(QWidget* owner);

    LogRichEdit* DebugMemo;
    QTabWidget* DebugPageControl;
};

} // namespace tavrel

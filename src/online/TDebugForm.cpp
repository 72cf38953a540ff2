// SPDX-License-Identifier: GPL-3.0-or-later
// The hidden diagnostics window with the debug log.
#include "online/TDebugForm.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrel {

TDebugForm::TDebugForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("DebugForm"));
    setWindowTitle(QStringLiteral("Debugging Output "));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(780, 580);
    DebugPageControl = new QTabWidget(this);
    DebugPageControl->setObjectName(QStringLiteral("DebugPageControl"));
    DebugPageControl->setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* tabSheet1 = new QWidget(DebugPageControl);
    tabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    DebugMemo = new LogRichEdit(LogRichEdit::Kind::Debug, QStringLiteral("Logging"), tabSheet1);
    DebugMemo->setObjectName(QStringLiteral("DebugMemo"));
    auto* sheetLayout = new QVBoxLayout(tabSheet1);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->addWidget(DebugMemo);
    DebugPageControl->addTab(tabSheet1, QStringLiteral("Logging"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DebugPageControl);
}

} // namespace tavrel

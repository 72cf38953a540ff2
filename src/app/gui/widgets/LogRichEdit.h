// SPDX-License-Identifier: GPL-3.0-or-later
// A log window: coloured lines, popup menu, Ctrl+C and the link cursor.
#pragma once
#include "output/LogOutput.h"

#include <QTextEdit>

class QMenu;

namespace tavrel {

// One of the log windows: read-only, lines in colour and weight, a popup menu of "Copy All",
// "Copy Selection" and "Clear All", Ctrl+C copying the selection, the caret hidden while the mouse
// moves. The status window also shows a hand over words beginning with "http:" or "https:".
class LogRichEdit final : public QTextEdit {
    Q_OBJECT
public:
    enum class Kind { Status, Device, MediaBlock, Debug };
    LogRichEdit(Kind kind, const QString& menuPrefix, QWidget* parent);

    // Appends one line; the text never ends with a line break (the debug log adds whole lines).
    void AddLine(const LogLine& line);
    // Appends black lines as one paragraph, its lines separated by U+2028: a log of half a million
    // short lines then costs a few megabytes, not a paragraph object each.
    void AppendLines(const QString& lines);
    void InsertLineAtTop(const QString& text);
    void ScrollToFirstLine();
    void ScrollToLastLine();
    bool HandCursorShown() const { return handShown_; }
    // The debug log and the execution log hold whole lines: their text ends with the last line's break.
    bool HoldsWholeLines() const { return kind_ == Kind::Debug; }
    QMenu* PopupMenu() const { return menu_; }

signals:
    void CopyRequested(tavrel::LogRichEdit* edit, bool selection);
    void ClearAllRequested(tavrel::LogRichEdit* edit);
    void LinkClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool WordUnderPointerIsLink(const QPoint& position) const;

    Kind kind_;
    QMenu* menu_;
    bool handShown_ = false;
};

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// A log window: coloured lines, popup menu, Ctrl+C and the link cursor.
#include "app/gui/widgets/LogRichEdit.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace tavrel {

namespace {

QColor ToQColor(Colour colour) {
    return QColor::fromRgb(QRgb(std::uint32_t(colour)));
}

QFont WindowFont(LogRichEdit::Kind kind) {
    if (kind == LogRichEdit::Kind::Status)
        return QFont(QStringLiteral("Tahoma"), 8);
    QFont font(QStringLiteral("Courier New"));
    if (kind == LogRichEdit::Kind::Debug)
        font.setPixelSize(11);
    else
        font.setPointSize(8);
    font.setStyleHint(QFont::Monospace);
    return font;
}

// Black, never bold: the format of line breaks and of lines without colours of their own.
QTextCharFormat PlainFormat() {
    QTextCharFormat plain;
    plain.setForeground(Qt::black);
    plain.setFontWeight(QFont::Normal);
    return plain;
}

// A cursor at the end of the text, after a line break when the text is not empty (the text never ends
// with one).
QTextCursor NewLastLine(QTextDocument* document) {
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    if (!document->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), PlainFormat());
    return cursor;
}

} // namespace

LogRichEdit::LogRichEdit(Kind kind, const QString& menuPrefix, QWidget* parent)
    : QTextEdit(parent), kind_(kind), menu_(new QMenu(this)) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setFont(WindowFont(kind));
    setLineWrapMode(kind == Kind::Status ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    setVerticalScrollBarPolicy(kind == Kind::Debug ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(kind == Kind::MediaBlock ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::ArrowCursor);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);

    QAction* copyAll = menu_->addAction(QStringLiteral("Copy All"));
    copyAll->setObjectName(menuPrefix + QStringLiteral("CopyAll"));
    QAction* copySelection = menu_->addAction(QStringLiteral("Copy Selection"));
    copySelection->setObjectName(menuPrefix + QStringLiteral("CopySelection"));
    menu_->addSeparator();
    QAction* clearAll = menu_->addAction(QStringLiteral("Clear All"));
    clearAll->setObjectName(menuPrefix + QStringLiteral("ClearAll"));
    connect(copyAll, &QAction::triggered, this, [this] { emit CopyRequested(this, false); });
    connect(copySelection, &QAction::triggered, this, [this] { emit CopyRequested(this, true); });
    connect(clearAll, &QAction::triggered, this, [this] { emit ClearAllRequested(this); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(mapToGlobal(at)); });
}

void LogRichEdit::AddLine(const LogLine& line) {
    QTextCursor cursor = NewLastLine(document());
    const QTextCharFormat plain = PlainFormat();
    if (!line.Stamp.empty()) {
        QTextCharFormat stamp = plain;
        stamp.setForeground(ToQColor(Colour::Grey));
        cursor.insertText(QStringLiteral("[%1] ").arg(QString::fromStdString(line.Stamp)), stamp);
    }
    QTextCharFormat message = plain;
    message.setForeground(ToQColor(line.TextColour));
    if (line.Bold)
        message.setFontWeight(QFont::Bold);
    cursor.insertText(QString::fromStdString(line.Text), message);
}

void LogRichEdit::AppendLines(const QString& lines) {
    QTextCursor cursor = NewLastLine(document());
    cursor.insertText(lines, PlainFormat());
}

void LogRichEdit::InsertLineAtTop(const QString& text) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    QTextCharFormat plain;
    plain.setForeground(Qt::black);
    const bool wasEmpty = document()->isEmpty();
    cursor.insertText(text, plain);
    if (!wasEmpty)
        cursor.insertBlock(QTextBlockFormat(), plain);
}

void LogRichEdit::ScrollToFirstLine() {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    setTextCursor(cursor);
    verticalScrollBar()->setValue(0);
    ensureCursorVisible();
}

void LogRichEdit::ScrollToLastLine() {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void LogRichEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        emit CopyRequested(this, true);
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

bool LogRichEdit::WordUnderPointerIsLink(const QPoint& position) const {
    const QTextCursor at = cursorForPosition(position);
    const QString line = at.block().text();
    const int column = at.positionInBlock();
    int start = column;
    while (start > 0 && !line.at(start - 1).isSpace())
        --start;
    int end = column;
    while (end < line.size() && !line.at(end).isSpace())
        ++end;
    // Web links: "http:" and "https:" (the home page and the servers are https: addresses).
    const QString word = line.mid(start, end - start).trimmed().toLower();
    return word.startsWith(QLatin1String("http:")) || word.startsWith(QLatin1String("https:"));
}

void LogRichEdit::mouseMoveEvent(QMouseEvent* event) {
    setCursorWidth(0); // the caret stays hidden while the mouse is over the window
    if (kind_ == Kind::Status) {
        handShown_ = WordUnderPointerIsLink(event->position().toPoint());
        viewport()->setCursor(handShown_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QTextEdit::mouseMoveEvent(event);
}

void LogRichEdit::mousePressEvent(QMouseEvent* event) {
    if (kind_ == Kind::Status && handShown_)
        emit LinkClicked();
    QTextEdit::mousePressEvent(event);
}

} // namespace tavrel

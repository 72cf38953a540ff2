// SPDX-License-Identifier: GPL-3.0-or-later
// Copying a log window's text to the clipboard as HTML, RTF and plain text.
#include "app/gui/widgets/ClipboardCopy.h"

#include "app/gui/widgets/LogRichEdit.h"
#include "output/ClipboardReport.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextEdit>

namespace tavrel {

namespace {

QString WithCrLf(QString text) {
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1String("\n"));
    text.replace(QChar(QChar::LineSeparator), QLatin1String("\n"));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text;
}

} // namespace

QString GetRichEditText(const QTextEdit* edit, CopyMode mode) {
    const QTextCursor cursor = edit->textCursor();
    if (mode == CopyMode::Selection && cursor.hasSelection())
        return WithCrLf(cursor.selectedText());
    QString text = edit->toPlainText();
    const auto* log = qobject_cast<const LogRichEdit*>(edit);
    if (log && log->HoldsWholeLines() && !text.isEmpty())
        text += QLatin1Char('\n');
    return WithCrLf(text);
}

void CopyTextToClipboard(const QString& text, LogOutput& log, const DesktopSeams& seams) {
    const std::string plain = text.toStdString();
    auto data = std::make_unique<QMimeData>();
    const QByteArray rtf = QByteArray::fromStdString(FormatClipboardText(plain, ClipboardForm::Rtf));
#if defined(Q_OS_WIN)
    // Windows keeps the registered formats with their own headers.
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"HTML Format\""),
                  QByteArray::fromStdString(FormatClipboardText(plain, ClipboardForm::Html)));
    data->setData(QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\""), rtf);
#else
    data->setHtml(QString::fromStdString(HtmlDocumentOf(plain)));
    data->setData(QStringLiteral("text/rtf"), rtf);
#endif
    data->setText(QString::fromStdString(FormatClipboardText(plain, ClipboardForm::PlainText)));
    if (!seams.SetClipboard || !seams.SetClipboard(std::move(data))) {
        log.PrintStatus(Colour::Red, "ERROR : Clipboard Is Locked By Another Application");
    }
}

void CopyRichEditToClipboard(const QTextEdit* edit, CopyMode mode, LogOutput& log, const DesktopSeams& seams) {
    CopyTextToClipboard(GetRichEditText(edit, mode), log, seams);
}

} // namespace tavrel

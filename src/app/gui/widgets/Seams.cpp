// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop seams' real implementations: message box, URL opening, clipboard.
#include "app/gui/widgets/Seams.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>

namespace tavrel {

DesktopSeams DesktopSeams::System() {
    DesktopSeams seams;
    seams.ShowMessage = [](QWidget* parent, const QString& caption, const QString& text) {
        QMessageBox::information(parent, caption, text, QMessageBox::Ok);
    };
    seams.AskOkCancel = [](QWidget* parent, const QString& caption, const QString& text) {
        return QMessageBox::warning(parent, caption, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    seams.OpenUrl = [](const QUrl& address) { QDesktopServices::openUrl(address); };
    seams.SetClipboard = [](std::unique_ptr<QMimeData> data) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return false;
        clipboard->setMimeData(data.release()); // the clipboard takes ownership
        return true;
    };
    return seams;
}

} // namespace tavrel

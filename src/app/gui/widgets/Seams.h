// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows ask of the desktop, replaceable in tests.
#pragma once
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QMimeData;
class QWidget;

namespace tavrel {

// What the windows ask of the desktop, behind seams so that tests never wait on a real dialog, never
// open a browser and can play a clipboard that is locked.
struct DesktopSeams {
    // An information message box with an OK button.
    std::function<void(QWidget* parent, const QString& caption, const QString& text)> ShowMessage;
    // A warning with OK and Cancel buttons; true when the user chose OK.
    std::function<bool(QWidget* parent, const QString& caption, const QString& text)> AskOkCancel;
    // Opens an address (web page, mail link, help file) with the desktop's default handler.
    std::function<void(const QUrl& address)> OpenUrl;
    // Puts the data on the clipboard; false when the clipboard cannot be taken.
    std::function<bool(std::unique_ptr<QMimeData> data)> SetClipboard;

    // The real desktop.
    static DesktopSeams System();
};

} // namespace tavrel

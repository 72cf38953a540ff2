// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: the About picture with the version at its top right.
#pragma once
#include <QDialog>

class QLabel;

namespace tavrel {

// The About box: the About picture with the version at its top right.
class TAboutForm final : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent);
    // Sizes the box to its picture, places the version label one pixel from the top right and centres
    // the box on the main window.
    void Prepare(const QString& versionLong);

    QLabel* AboutImage;
    QLabel* VersionLabel;

private:
    void CentreOn(const QWidget& owner);
};

} // namespace tavrel

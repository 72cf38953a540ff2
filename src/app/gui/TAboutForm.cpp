// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: the About picture with the version at its top right.
#include "app/gui/TAboutForm.h"

#include "app/gui/widgets/NamedBitmaps.h"

#include <QLabel>

namespace tavrel {

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About..."));
    AboutImage = new QLabel(this);
    AboutImage->setObjectName(QStringLiteral("AboutImage"));
    AboutImage->setPixmap(NamedBitmap("ID_ABOUT"));
    AboutImage->adjustSize();
    VersionLabel = new QLabel(this);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    QFont font(QStringLiteral("Tahoma"), 8);
    font.setBold(true);
    VersionLabel->setFont(font);
    VersionLabel->setAlignment(Qt::AlignRight);
    VersionLabel->setAttribute(Qt::WA_TranslucentBackground);
    VersionLabel->setStyleSheet(QStringLiteral("color: silver; background: transparent;"));
}

void TAboutForm::Prepare(const QString& versionLong) {
    const QSize picture = AboutImage->pixmap().size();
    setFixedSize(picture);
    AboutImage->move(0, 0);
    VersionLabel->setText(versionLong);
    VersionLabel->adjustSize();
    VersionLabel->move(picture.width() - VersionLabel->width() - 1, 1);
    if (parentWidget())
        CentreOn(*parentWidget()->window());
}

// Frame centred on frame. Before its first showing the box has no frame yet; it is taken to be as thick as
// the main window's, which the same window manager draws, and the place given is then the frame's.
void TAboutForm::CentreOn(const QWidget& owner) {
    QSize frame = frameGeometry().size();
    if (frame == size())
        frame = size() + (owner.frameGeometry().size() - owner.size());
    move(owner.frameGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
}

} // namespace tavrel

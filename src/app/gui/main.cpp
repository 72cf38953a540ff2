// SPDX-License-Identifier: GPL-3.0-or-later
// tavrel: the desktop program.
#include "app/gui/ApplicationSetup.h"
#include "app/gui/CommandLine.h"
#include "app/gui/SingleInstance.h"
#include "app/gui/TForm1.h"
#include "app/gui/widgets/Seams.h"
#include "drivelib/BackendChoice.h"
#include "drivelib/DriveCommands.h"
#include "settings/QtSettingsStore.h"

#include <QApplication>
#include <QIcon>

#include <iostream>

namespace {

// The application icon: the desktop theme's when installed, else the copies compiled in.
QIcon ApplicationIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 256})
        icon.addFile(QStringLiteral(":/icons/tavrel-%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QStringLiteral(TAVREL_APP_ID), icon);
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = tavrel::AnswerCommandLine(argc, argv, std::cout))
        return *answered;
    QApplication application(argc, argv);
    tavrel::PrepareApplication();
    QApplication::setDesktopFileName(QStringLiteral(TAVREL_APP_ID));
    QApplication::setWindowIcon(ApplicationIcon());
    const tavrel::DesktopSeams seams = tavrel::DesktopSeams::System();

    tavrel::SingleInstance instance;
    if (!instance.Acquired()) {
        seams.ShowMessage(nullptr, QStringLiteral("Tavrel"), QStringLiteral("This application is already running."));
        return 0;
    }
    tavrel::DriveCommands drive(tavrel::ChooseBackend(tavrel::BackendSettings::FromEnvironment()));
    tavrel::QtSettingsStore settings;
    tavrel::TForm1 window(drive, settings, seams, tavrel::OnlineSetup::FromEnvironment(settings));
    window.show();
    return application.exec();
}

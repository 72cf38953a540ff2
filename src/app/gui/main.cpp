// SPDX-License-Identifier: GPL-3.0-or-later
// tavrel: the desktop program.
#include "app/gui/ApplicationSetup.h"
#include "app/gui/CommandLine.h"
#include "app/gui/SingleInstance.h"
#include "app/gui/StartupTimes.h"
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
    tavrel::StartupMark("main");
    QApplication application(argc, argv);
    tavrel::StartupMark("application");
    tavrel::PrepareApplication();
    QApplication::setDesktopFileName(QStringLiteral(TAVREL_APP_ID));
    tavrel::StartupMark("prepared");
    const tavrel::DesktopSeams seams = tavrel::DesktopSeams::System();

    tavrel::SingleInstance instance;
    if (!instance.Acquired()) {
        seams.ShowMessage(nullptr, QStringLiteral("Tavrel"), QStringLiteral("This application is already running."));
        return 0;
    }
    tavrel::StartupMark("lock");
    tavrel::DriveCommands drive(tavrel::ChooseBackend(tavrel::BackendSettings::FromEnvironment()));
    tavrel::QtSettingsStore settings;
    tavrel::TForm1 window(drive, settings, seams, tavrel::OnlineSetup::FromEnvironment(settings),
                          tavrel::TForm1::StartOrder::FirstPaintFirst);
    tavrel::StartupMark("window made");
    // The icon theme's look-up and the icon's pictures wait until the window is mapped and filled; the
    // window manager takes the icon from the window's property when it is set.
    window.Started = [] {
        QApplication::setWindowIcon(ApplicationIcon());
        tavrel::StartupMark("icon");
    };
    window.show();
    tavrel::StartupMark("shown");
    return application.exec();
}

// tavrel: the desktop program.
#include "app/gui/ApplicationSetup.h"
#include "app/gui/SingleInstance.h"
#include "app/gui/TForm1.h"
#include "drivelib/BackendChoice.h"
#include "drivelib/DriveCommands.h"
#include "ui/gui/Seams.h"
#include "ui/settings/QtSettingsStore.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    tavrel::PrepareApplication();
    const tavrel::DesktopSeams seams = tavrel::DesktopSeams::System();

    tavrel::SingleInstance instance;
    if (!instance.Acquired()) {
        seams.ShowMessage(nullptr, QStringLiteral("Tavrel"), QStringLiteral("This application is already running."));
        return 0;
    }
    tavrel::DriveCommands drive(tavrel::ChooseBackend(tavrel::BackendSettings::FromEnvironment()));
    tavrel::QtSettingsStore settings;
    tavrel::TForm1 window(drive, settings, seams);
    window.show();
    return application.exec();
}

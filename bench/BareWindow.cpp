// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of the window's start-up: a bare Qt 6 QMainWindow of the main window's size, with the same
// title, shown at once. scripts/bench-gui.sh times both from exec to mapped.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tavrel"));
    window.resize(577, 527);
    window.show();
    return application.exec();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// A second yardstick of the window's start-up: the bare QMainWindow with a menu and one line of text, so
// that it pays for finding a font (fontconfig reads its configuration) as every window that shows text
// does. scripts/bench-gui.sh times it beside the bare window and the program.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tavrel"));
    window.resize(577, 527);
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.setCentralWidget(new QLabel(QStringLiteral("Tavrel"), &window));
    window.show();
    return application.exec();
}

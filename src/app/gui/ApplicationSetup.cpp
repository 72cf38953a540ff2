// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's set-up after QApplication: name, numeric locale, fonts.
#include "app/gui/ApplicationSetup.h"

#include "app/gui/widgets/FontSubstitution.h"

#include <QApplication>
#include <clocale>

namespace tavrel {

void PrepareApplication() {
    // QApplication calls setlocale(LC_ALL, ""), which in a German or French locale makes printf write
    // "2,40"; the outputs, the trace and the record use the C library's formatting throughout.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    InstallFontSubstitutes();
}

} // namespace tavrel

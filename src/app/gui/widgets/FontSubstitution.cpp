// SPDX-License-Identifier: GPL-3.0-or-later
// Registers metric-compatible free fonts for the Windows font names.
#include "app/gui/widgets/FontSubstitution.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

namespace tavrel {

void InstallFontSubstitutes() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Wine's Tahoma Bold has the bold face's widths but regular-weight strokes, so bold text would not
    // look bold. Without it, bold Tahoma is the regular face emboldened by FreeType: the same metrics
    // family, really bold.
    for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/ms_sans_serif.ttf"}) {
        const QString path = QString::fromLatin1(file);
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
}

} // namespace tavrel

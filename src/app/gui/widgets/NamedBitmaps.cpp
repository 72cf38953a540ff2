// SPDX-License-Identifier: GPL-3.0-or-later
// The named bitmaps from the compiled-in resources.
#include "app/gui/widgets/NamedBitmaps.h"

#include <QIcon>

namespace tavrel {

QPixmap NamedBitmap(const char* name) {
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(QLatin1String(name)));
}

QIcon TwoGlyphIcon(const char* name) {
    const QPixmap both = NamedBitmap(name);
    const int width = both.width() / 2;
    QIcon icon;
    icon.addPixmap(both.copy(0, 0, width, both.height()), QIcon::Normal);
    icon.addPixmap(both.copy(width, 0, width, both.height()), QIcon::Disabled);
    return icon;
}

} // namespace tavrel

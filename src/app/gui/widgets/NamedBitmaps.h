// SPDX-License-Identifier: GPL-3.0-or-later
// The named bitmaps from the compiled-in resources.
#pragma once
#include <QIcon>
#include <QPixmap>

namespace tavrel {

// A named bitmap resource ("ID_LOGO_PLUS_R_ENABLED"); a null pixmap for an unknown name.
QPixmap NamedBitmap(const char* name);

// A button picture of two glyphs side by side (normal, disabled) as an icon with both modes.
QIcon TwoGlyphIcon(const char* name);

} // namespace tavrel

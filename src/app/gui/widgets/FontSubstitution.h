// SPDX-License-Identifier: GPL-3.0-or-later
// Registers metric-compatible free fonts for the Windows font names.
#pragma once

namespace tavrel {

// The windows name Windows fonts (Tahoma, MS Sans Serif, Courier New). Registers the free
// metric-compatible fonts Debian ships (fonts-wine's Tahoma and MS Sans Serif, Liberation Mono for
// Courier New) so the fixed pixel layout still fits; falls back to DejaVu where they are missing.
void InstallFontSubstitutes();

} // namespace tavrel

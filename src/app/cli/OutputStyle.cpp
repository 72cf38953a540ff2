// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/OutputStyle.h"

namespace tavrel::cli {

bool UseColour(const OutputStyle& style, bool streamIsTerminal) {
    switch (style.Colour) {
    case ColourChoice::Always:
        return true;
    case ColourChoice::Never:
        return false;
    default:
        return streamIsTerminal && !style.NoColourVariable;
    }
}

bool NoColourRequested(const char* value) {
    return value != nullptr && *value != '\0';
}

} // namespace tavrel::cli

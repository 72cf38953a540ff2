// SPDX-License-Identifier: GPL-3.0-or-later
// The colour and quiet choices of the tool's output, from the options, NO_COLOR and the terminal.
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

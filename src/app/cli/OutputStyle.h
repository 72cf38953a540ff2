// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the tool's output looks: colour (--color, NO_COLOR, a terminal) and the quiet form (--quiet).

namespace tavrel::cli {

enum class ColourChoice { Auto, Always, Never };

struct OutputStyle {
    ColourChoice Colour = ColourChoice::Auto;
    bool NoColourVariable = false; // NO_COLOR is set and not empty
    bool Quiet = false;            // the result without the status lines
};

// Whether lines written to a stream get escape codes: "always" and "never" decide; "auto" colours a
// terminal unless NO_COLOR is set.
bool UseColour(const OutputStyle& style, bool streamIsTerminal);

// NO_COLOR as https://no-color.org defines it: present and not an empty string.
bool NoColourRequested(const char* value);

} // namespace tavrel::cli

// SPDX-License-Identifier: GPL-3.0-or-later
// The table of disc type texts shared by both decoders.
#pragma once

namespace tavrel {

// The texts a disc type shows in its four places: the sheet's label, the start of the unique disc
// identifier, the first line of the paste text and its record value.
struct DiscTypeTexts {
    const char* Label;
    const char* UdiPrefix;
    const char* PasteLine;
    const char* RecordValue; // DISC_TYPE=
};

constexpr DiscTypeTexts DvdPlusRTexts{"[DVD+R]", "DVD+R:", "DVD Media Type=DVD+R\r\n", "DVD+R"};
constexpr DiscTypeTexts DvdPlusRDlTexts{"[DVD+R DL]", "DVD+R-DL:", "DVD Media Type=DVD+R DL\r\n", "DVD+R-DL"};
constexpr DiscTypeTexts DvdPlusRwTexts{"[DVD+RW]", "DVD+RW:", "DVD Media Type=DVD+RW\r\n", "DVD+RW"};
constexpr DiscTypeTexts DvdMinusRTexts{"[DVD-R]", "DVD-R:", "DVD Media Type=DVD-R\r\n", "DVD-R"};
constexpr DiscTypeTexts DvdMinusRwTexts{"[DVD-RW]", "DVD-RW:", "DVD Media Type=DVD-RW\r\n", "DVD-RW"};

} // namespace tavrel

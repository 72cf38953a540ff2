// The table of disc type texts shared by both decoders.
#pragma once

namespace tavrel {

// The texts a disc type shows in its four places: the sheet's label, the start of the unique disc
// identifier, the first line of the paste text and its record line.
struct DiscTypeTexts {
    const char* Label;
    const char* UdiPrefix;
    const char* PasteLine;
    const char* RecordLine;
};

constexpr DiscTypeTexts DvdPlusRTexts{"[DVD+R]", "DVD+R:", "DVD Media Type=DVD+R\r\n", "DISC_TYPE=DVD+R"};
constexpr DiscTypeTexts DvdPlusRDlTexts{"[DVD+R DL]", "DVD+R-DL:", "DVD Media Type=DVD+R DL\r\n", "DISC_TYPE=DVD+R-DL"};
constexpr DiscTypeTexts DvdPlusRwTexts{"[DVD+RW]", "DVD+RW:", "DVD Media Type=DVD+RW\r\n", "DISC_TYPE=DVD+RW"};
constexpr DiscTypeTexts DvdMinusRTexts{"[DVD-R]", "DVD-R:", "DVD Media Type=DVD-R\r\n", "DISC_TYPE=DVD-R"};
constexpr DiscTypeTexts DvdMinusRwTexts{"[DVD-RW]", "DVD-RW:", "DVD Media Type=DVD-RW\r\n", "DISC_TYPE=DVD-RW"};

} // namespace tavrel

// The paste text lines a decoder's summary adds.
#include "decode/DecodeContext.h"

namespace tavrel {

void AddPasteText(ResultSheets& sheets, const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        sheets.PasteLines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

} // namespace tavrel

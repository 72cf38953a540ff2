// Building the submission body from the record lines.
#include "online/protocol/PostBody.h"

#include "online/protocol/Checksum.h"
#include "online/protocol/FormEncoding.h"

namespace tavrel::online {

std::string BuildDataBlock(const std::vector<std::string>& recordLines) {
    std::string block;
    for (std::size_t i = 0; i < recordLines.size(); ++i) {
        if (i != 0)
            block += '&';
        block += UrlEncodePair(recordLines[i]);
    }
    return block;
}

std::string BuildPostBody(const std::vector<std::string>& recordLines) {
    const std::string block = BuildDataBlock(recordLines);
    return UrlEncodePair("DATA_BLOCK=" + block) + "&" + UrlEncodePair("CHECKSUM=" + ChecksumText(StringCrc32(block)));
}

} // namespace tavrel::online

// SPDX-License-Identifier: GPL-3.0-or-later
// Building the submission body from the record lines.
#include "protocol/PostBody.h"

#include "protocol/RecordKeys.h"
#include "protocol/RecordLine.h"

#include "protocol/Checksum.h"
#include "protocol/FormEncoding.h"

namespace tavrel::protocol {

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
    return UrlEncodePair(KeyValueLine(FormKey::DataBlock, block)) + "&" +
           UrlEncodePair(KeyValueLine(FormKey::Checksum, ChecksumText(StringCrc32(block))));
}

} // namespace tavrel::protocol

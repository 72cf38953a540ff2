// SPDX-License-Identifier: GPL-3.0-or-later
// Reply line splitting.
#include "protocol/ReplyLines.h"

namespace tavrel::protocol {

std::vector<std::string> ParseReplyLines(std::string_view reply) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < reply.size()) {
        if (reply[i] != '\r' && reply[i] != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(reply.substr(start, i - start));
        const bool crlf = reply[i] == '\r' && i + 1 < reply.size() && reply[i + 1] == '\n';
        i += crlf ? 2 : 1;
        start = i;
    }
    if (start < reply.size())
        lines.emplace_back(reply.substr(start));
    return lines;
}

} // namespace tavrel::protocol

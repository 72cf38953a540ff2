// SPDX-License-Identifier: GPL-3.0-or-later
// Reply line splitting.
#include "protocol/ReplyLines.h"

#include <algorithm>

namespace tavrel::protocol {

std::vector<std::string> ParseReplyLines(std::string_view reply) {
    std::vector<std::string> lines;
    // Counted first: a 1 MiB reply of short lines is half a million of them, grown once.
    lines.reserve(std::size_t(std::count(reply.begin(), reply.end(), '\n')) +
                  std::size_t(std::count(reply.begin(), reply.end(), '\r')) + 1);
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

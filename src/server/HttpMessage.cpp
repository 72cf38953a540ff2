// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the fields of a query string.
#include "server/HttpMessage.h"

#include "protocol/FormEncoding.h"

namespace tavrel::server {

std::optional<std::string> QueryValue(std::string_view query, std::string_view key) {
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view field = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::size_t equals = field.find('=');
        const std::optional<std::string> name = protocol::UrlDecode(field.substr(0, equals));
        if (!name || *name != key)
            continue;
        if (equals == std::string_view::npos)
            return std::string();
        return protocol::UrlDecode(field.substr(equals + 1));
    }
    return std::nullopt;
}

} // namespace tavrel::server

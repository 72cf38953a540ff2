// SPDX-License-Identifier: GPL-3.0-or-later
// One HTTP request as the routes see it and the reply they give, free of the HTTP library.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrel::server {

struct HttpRequest {
    std::string method; // "GET", "POST", "HEAD" (answered as GET without the body)
    std::string path;   // the target up to "?", as sent (not decoded)
    std::string query;  // the target after "?", as sent
    std::string body;
    std::string clientAddress; // "127.0.0.1", "::1"
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=us-ascii";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers; // besides Content-Type and Content-Length
};

// The decoded value of the first query field with this key ("+" as a space, %HH as that byte); empty when
// absent or when its value is no valid form encoding.
std::optional<std::string> QueryValue(std::string_view query, std::string_view key);

} // namespace tavrel::server

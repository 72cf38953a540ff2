// SPDX-License-Identifier: GPL-3.0-or-later
// The routes of the media database: the script endpoints and the database pages, free of the HTTP library.
#pragma once
#include "server/HttpMessage.h"
#include "server/MediaStore.h"
#include "server/core/RateLimiter.h"
#include "server/core/SubmissionRules.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tavrel::server {

struct ServerSettings {
    std::string latestVersion; // answered as CURRENTVERSION=
    AcceptancePolicy policy;
    bool logRequests = false;
    std::function<std::int64_t()> clock;   // seconds since 1970 (UTC); the system clock when empty
    std::size_t submissionsPerAddress = 0; // a minute, from one client address; 0: no limit
    std::size_t submissionsPerDisc = 0;    // a minute, to one UDI; 0: no limit
};

// Bodies above this size are refused with 413 before they are read (the HTTP layer's default limit).
inline constexpr std::size_t MaxBodyBytes = 64 * 1024;

class MediaServer {
public:
    MediaServer(MediaStore& store, ServerSettings settings);

    // Answers one request; called on several threads at once. Unknown paths and methods answer 404.
    HttpResponse Handle(const HttpRequest& request);

private:
    HttpResponse OnCounterReport(const HttpRequest& request);
    HttpResponse OnServerInfo();
    HttpResponse OnSubmit(const HttpRequest& request);
    HttpResponse OnSubmitWithoutBody();
    HttpResponse OnExecLog();
    HttpResponse OnDatabasePage(const HttpRequest& request);
    HttpResponse AnswerSubmit(SubmitVerdict verdict, const std::string& why);
    std::int64_t Now() const;

    MediaStore& store_;
    ServerSettings settings_;
    RateLimiter byAddress_;
    RateLimiter byDisc_;
};

} // namespace tavrel::server

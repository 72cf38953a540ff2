// SPDX-License-Identifier: GPL-3.0-or-later
// Routes of the media-database server.
#include "server/MediaServer.h"

#include "protocol/RecordKeys.h"
#include "protocol/RecordLine.h"
#include "protocol/SubmissionDecoder.h"
#include "server/ServerLog.h"
#include "server/core/CounterReport.h"
#include "server/core/DiscViews.h"
#include "server/core/ExecLog.h"
#include "server/core/HtmlPages.h"
#include "server/core/JsonPages.h"
#include "server/core/LogText.h"

#include <algorithm>
#include <chrono>

namespace tavrel::server {

namespace {

constexpr const char* HtmlType = "text/html; charset=utf-8";
constexpr const char* JsonType = "application/json";

HttpResponse PlainReply(std::string text) {
    HttpResponse response;
    response.headers.emplace_back("Cache-Control", "no-store");
    response.body = std::move(text);
    return response;
}

HttpResponse Unavailable() {
    HttpResponse response =
        PlainReply(protocol::KeyValueLine(protocol::ReplyKey::Error, "DATABASE_UNAVAILABLE") + "\n");
    response.status = 503;
    return response;
}

HttpResponse NotFound() {
    HttpResponse response;
    response.status = 404;
    response.body = protocol::KeyValueLine(protocol::ReplyKey::Error, "NOT_FOUND") + "\n";
    return response;
}

// 1 to 18 decimal digits, above 0.
std::optional<std::int64_t> PositiveNumber(std::string_view text) {
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const std::int64_t value = std::stoll(std::string(text));
    return value > 0 ? std::optional<std::int64_t>(value) : std::nullopt;
}

// The page asked for: 1 when absent or no number, at most MaxPageNumber.
std::int64_t PageNumber(const std::optional<std::string>& text) {
    const std::optional<std::int64_t> number = text ? PositiveNumber(*text) : std::nullopt;
    return std::min(number.value_or(1), MaxPageNumber);
}

} // namespace

MediaServer::MediaServer(MediaStore& store, ServerSettings settings)
    : store_(store), settings_(std::move(settings)), byAddress_(settings_.submissionsPerAddress),
      byDisc_(settings_.submissionsPerDisc) {}

std::int64_t MediaServer::Now() const {
    if (settings_.clock)
        return settings_.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

HttpResponse MediaServer::Handle(const HttpRequest& request) {
    const std::string& path = request.path;
    if (request.method == "POST")
        return path == "/my_php/redirect_post_fast.php" ? OnSubmit(request) : NotFound();
    if (request.method != "GET")
        return NotFound();
    if (path == "/my_php/process_counters.php")
        return OnCounterReport(request);
    if (path == "/downloads/orvaneserverinfo.txt")
        return OnServerInfo();
    if (path == "/my_php/redirect_post_fast.php")
        return OnSubmitWithoutBody();
    if (path == "/my_php/show_logfiles.php")
        return OnExecLog();
    if (path == "/scriptname.php" || path == "/")
        return OnDatabasePage(request);
    return NotFound();
}

HttpResponse MediaServer::OnCounterReport(const HttpRequest& request) {
    const auto v = QueryValue(request.query, "V");
    const auto b = QueryValue(request.query, "B");
    const auto i = QueryValue(request.query, "I");
    const auto c = QueryValue(request.query, "C");
    const auto view = [](const std::optional<std::string>& value) {
        return value ? std::optional<std::string_view>(*value) : std::nullopt;
    };
    store_.StoreCounterReport(ParseCounterReport(view(v), view(b), view(i), view(c)), Now());
    return PlainReply(protocol::KeyValueLine(protocol::ReplyKey::CurrentVersion, settings_.latestVersion) + "\n");
}

HttpResponse MediaServer::OnServerInfo() {
    return PlainReply(protocol::KeyValueLine(protocol::ReplyKey::CurrentVersion, settings_.latestVersion) + "\n");
}

HttpResponse MediaServer::AnswerSubmit(SubmitVerdict verdict, const std::string& why) {
    const char* status = verdict == SubmitVerdict::Pass     ? protocol::SubmitStatus::Pass
                         : verdict == SubmitVerdict::Reject ? protocol::SubmitStatus::Reject
                                                            : protocol::SubmitStatus::Fail;
    if (!why.empty() && (verdict != SubmitVerdict::Pass || settings_.logRequests))
        Log(verdict == SubmitVerdict::Pass ? LogLevel::Info : LogLevel::Warning,
            std::string("submission ") + status + ": " + EscapedForLog(why));
    return PlainReply(protocol::KeyValueLine(protocol::ReplyKey::SubmitStatus, status) + "\n");
}

HttpResponse MediaServer::OnSubmit(const HttpRequest& request) {
    const std::int64_t now = Now();
    // Over the limit: FAIL (the program may try again later) without any database work; logged once a minute
    // per address or disc.
    switch (byAddress_.Count(request.clientAddress, now)) {
    case RateLimiter::Verdict::Allowed:
        break;
    case RateLimiter::Verdict::FirstRefusal:
        return AnswerSubmit(SubmitVerdict::Fail, "over " + std::to_string(settings_.submissionsPerAddress) +
                                                     " a minute from " + request.clientAddress);
    case RateLimiter::Verdict::Refused:
        return AnswerSubmit(SubmitVerdict::Fail, "");
    }
    protocol::DecodedSubmission decoded = protocol::DecodeSubmission(request.body);
    if (decoded.fault != protocol::SubmissionFault::None) {
        store_.CountExecution(now);
        return AnswerSubmit(SubmitVerdict::Fail, protocol::SubmissionFaultText(decoded.fault));
    }
    const SubmissionCheck check = CheckSubmission(std::move(decoded.recordLines), settings_.policy);
    if (check.verdict != SubmitVerdict::Pass) {
        store_.CountExecution(now);
        return AnswerSubmit(check.verdict, check.reason);
    }
    switch (byDisc_.Count(check.record.udi, now)) {
    case RateLimiter::Verdict::Allowed:
        break;
    case RateLimiter::Verdict::FirstRefusal:
        return AnswerSubmit(SubmitVerdict::Fail, "over " + std::to_string(settings_.submissionsPerDisc) +
                                                     " a minute to UDI " + check.record.udi.substr(0, 100));
    case RateLimiter::Verdict::Refused:
        return AnswerSubmit(SubmitVerdict::Fail, "");
    }
    switch (store_.StoreSubmission(check.record, now)) {
    case MediaStore::StoreOutcome::Stored:
        return AnswerSubmit(SubmitVerdict::Pass, "stored");
    case MediaStore::StoreOutcome::AlreadyStored:
        return AnswerSubmit(SubmitVerdict::Pass, "transaction already stored");
    case MediaStore::StoreOutcome::Failed:
        break;
    }
    return AnswerSubmit(SubmitVerdict::Fail, "database error");
}

HttpResponse MediaServer::OnSubmitWithoutBody() {
    store_.CountExecution(Now());
    return AnswerSubmit(SubmitVerdict::Fail, "no body (GET)");
}

HttpResponse MediaServer::OnExecLog() {
    const std::int64_t now = Now();
    store_.CountExecution(now);
    const std::int64_t today = DayOf(now);
    const auto counts = store_.ExecCounts(today - (ExecLogDays - 1), today);
    if (!counts)
        return Unavailable();
    std::string text;
    for (const std::string& line : ExecLogLines(today, *counts))
        text += line + "\n";
    return PlainReply(std::move(text));
}

HttpResponse MediaServer::OnDatabasePage(const HttpRequest& request) {
    const bool json = QueryValue(request.query, "format") == "json";
    HttpResponse response;
    if (json)
        response.headers.emplace_back("Access-Control-Allow-Origin", "*");
    else
        response.headers.emplace_back("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    response.contentType = json ? JsonType : HtmlType;
    const std::int64_t page = PageNumber(QueryValue(request.query, "page"));

    if (const std::optional<std::string> id = QueryValue(request.query, "ID")) {
        const std::optional<std::int64_t> number = PositiveNumber(*id);
        const auto found = number ? store_.Submission(*number) : std::optional<std::vector<StoredSubmission>>();
        if (number && !found)
            return Unavailable();
        if (!found || found->empty())
            return NotFound();
        const SubmissionView view = ViewOf(found->front());
        response.body = json ? SubmissionJson(view) : SubmissionPage(view);
        return response;
    }
    const std::optional<std::string> udi = QueryValue(request.query, protocol::FormKey::Udi);
    if (!udi) {
        DiscListQuery query;
        query.prefix = QueryValue(request.query, "prefix").value_or("").substr(0, 256);
        const std::optional<std::string> sort = QueryValue(request.query, "sort");
        query.order = sort == "submissions" ? DiscOrder::Submissions
                      : sort == "newest"    ? DiscOrder::Newest
                                            : DiscOrder::Udi;
        query.page = page;
        std::int64_t total = 0;
        const auto discs = store_.Discs(query, &total);
        if (!discs)
            return Unavailable();
        response.body = json ? DiscListJson(*discs, page, total) : DiscListPage(*discs, query, total);
        return response;
    }
    std::int64_t total = 0;
    const auto stored = store_.DiscSubmissions(*udi, page, &total);
    if (!stored)
        return Unavailable();
    std::vector<SubmissionView> views;
    views.reserve(stored->size());
    for (const StoredSubmission& submission : *stored)
        views.push_back(ViewOf(submission));
    response.body = json ? DiscJson(*udi, views, page, total) : DiscPage(*udi, views, page, total);
    return response;
}

} // namespace tavrel::server

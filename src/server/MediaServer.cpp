// SPDX-License-Identifier: GPL-3.0-or-later
// Routes of the media-database server.
#include "server/MediaServer.h"

#include "protocol/RecordKeys.h"
#include "protocol/RecordLine.h"

#include "protocol/SubmissionDecoder.h"
#include "server/core/CounterReport.h"
#include "server/core/DiscViews.h"
#include "server/core/ExecLog.h"
#include "server/core/HtmlPages.h"
#include "server/core/JsonPages.h"

#include <chrono>
#include <cstdio>
#include <httplib.h>

namespace tavrel::server {

namespace {

constexpr const char* PlainText = "text/plain; charset=us-ascii";

std::optional<std::string_view> Param(const httplib::Request& request, const char* key) {
    if (!request.has_param(key))
        return std::nullopt;
    auto found = request.params.find(key);
    return std::string_view(found->second);
}

void PlainReply(httplib::Response& response, const std::string& text) {
    response.set_header("Cache-Control", "no-store");
    response.set_content(text, PlainText);
}

void Unavailable(httplib::Response& response) {
    response.status = 503;
    PlainReply(response, "ERROR=DATABASE_UNAVAILABLE\n");
}

// Refuses what the body limit cannot catch after the fact: a declared length over the limit, a length that
// is no number, and bodies without a declared length (chunked or read to the end), which would be read
// whole first. The connection is closed, so the unread body is never taken for a next request.
bool RefuseBody(const httplib::Request& request, httplib::Response& response) {
    const bool hasLength = request.has_header("Content-Length");
    const bool chunked = request.has_header("Transfer-Encoding");
    const bool carriesBody = request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
    int status = 0;
    if (chunked || (carriesBody && !hasLength)) {
        status = 411;
    } else if (hasLength) {
        const std::string length = request.get_header_value("Content-Length");
        const bool digits =
            !length.empty() && length.size() <= 18 && length.find_first_not_of("0123456789") == std::string::npos;
        if (!digits)
            status = 400;
        else if (std::stoull(length) > MaxBodyBytes)
            status = 413;
    }
    if (status == 0)
        return false;
    response.status = status;
    response.set_header("Connection", "close");
    response.set_header("Cache-Control", "no-store");
    // The reply is written through a provider that then reports failure: that is how cpp-httplib is made
    // to close the connection after this reply instead of reading the refused body as the next request.
    const std::string text = status == 413 ? "ERROR=BODY_TOO_LARGE\n" : "ERROR=LENGTH_REQUIRED\n";
    response.set_content_provider(text.size(), PlainText, [text](std::size_t, std::size_t, httplib::DataSink& sink) {
        sink.write(text.data(), text.size());
        return false;
    });
    return true;
}

} // namespace

MediaServer::MediaServer(MediaStore& store, ServerSettings settings) : store_(store), settings_(std::move(settings)) {}

std::int64_t MediaServer::Now() const {
    if (settings_.clock)
        return settings_.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void MediaServer::Install(httplib::Server& http) {
    using httplib::Request;
    using httplib::Response;
    http.set_payload_max_length(MaxBodyBytes);
    // A reply goes out in more than one write; without this, Nagle's algorithm and the client's delayed ACK
    // hold each reply back for about 40 ms.
    http.set_tcp_nodelay(true);
    http.set_pre_routing_handler([](const Request& request, Response& response) {
        return RefuseBody(request, response) ? httplib::Server::HandlerResponse::Handled
                                             : httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_expect_100_continue_handler([](const Request& request, Response& response) {
        return RefuseBody(request, response) ? response.status : 100;
    });
    http.Get("/my_php/process_counters.php",
             [this](const Request& request, Response& response) { OnCounterReport(request, response); });
    http.Get("/downloads/orvaneserverinfo.txt",
             [this](const Request& request, Response& response) { OnServerInfo(request, response); });
    // The body is taken through a content reader: cpp-httplib's own reading would also parse a form body
    // into parameters and refuse form bodies over 8 KiB.
    http.Post("/my_php/redirect_post_fast.php",
              [this](const Request&, Response& response, const httplib::ContentReader& reader) {
                  std::string body;
                  const bool read = reader([&body](const char* data, std::size_t length) {
                      body.append(data, length);
                      return body.size() <= MaxBodyBytes;
                  });
                  if (!read) {
                      response.status = body.size() > MaxBodyBytes ? 413 : 400;
                      return;
                  }
                  OnSubmit(body, response);
              });
    http.Get("/my_php/redirect_post_fast.php",
             [this](const Request& request, Response& response) { OnSubmitWithoutBody(request, response); });
    http.Get("/my_php/show_logfiles.php",
             [this](const Request& request, Response& response) { OnExecLog(request, response); });
    http.Get("/scriptname.php",
             [this](const Request& request, Response& response) { OnDatabasePage(request, response); });
    if (settings_.logRequests) {
        http.set_logger([](const Request& request, const Response& response) {
            std::fprintf(stderr, "tavrel-server: %s %s %d\n", request.method.c_str(), request.path.c_str(),
                         response.status);
        });
    }
}

void MediaServer::OnCounterReport(const httplib::Request& request, httplib::Response& response) {
    const CounterReport report =
        ParseCounterReport(Param(request, "V"), Param(request, "B"), Param(request, "I"), Param(request, "C"));
    store_.StoreCounterReport(report, Now());
    PlainReply(response, protocol::KeyValueLine(protocol::ReplyKey::CurrentVersion, settings_.latestVersion) + "\n");
}

void MediaServer::OnServerInfo(const httplib::Request&, httplib::Response& response) {
    PlainReply(response, protocol::KeyValueLine(protocol::ReplyKey::CurrentVersion, settings_.latestVersion) + "\n");
}

void MediaServer::AnswerSubmit(httplib::Response& response, SubmitVerdict verdict, const std::string& why) {
    const char* status = verdict == SubmitVerdict::Pass     ? protocol::SubmitStatus::Pass
                         : verdict == SubmitVerdict::Reject ? protocol::SubmitStatus::Reject
                                                            : protocol::SubmitStatus::Fail;
    if (verdict != SubmitVerdict::Pass || settings_.logRequests)
        std::fprintf(stderr, "tavrel-server: submission %s: %s\n", status, why.c_str());
    PlainReply(response, protocol::KeyValueLine(protocol::ReplyKey::SubmitStatus, status) + "\n");
}

void MediaServer::OnSubmit(const std::string& body, httplib::Response& response) {
    const std::int64_t now = Now();
    protocol::DecodedSubmission decoded = protocol::DecodeSubmission(body);
    if (decoded.fault != protocol::SubmissionFault::None) {
        store_.CountExecution(now);
        return AnswerSubmit(response, SubmitVerdict::Fail, protocol::SubmissionFaultText(decoded.fault));
    }
    const SubmissionCheck check = CheckSubmission(std::move(decoded.recordLines), settings_.policy);
    if (check.verdict != SubmitVerdict::Pass) {
        store_.CountExecution(now);
        return AnswerSubmit(response, check.verdict, check.reason);
    }
    switch (store_.StoreSubmission(check.record, now)) {
    case MediaStore::StoreOutcome::Stored:
        return AnswerSubmit(response, SubmitVerdict::Pass, "stored");
    case MediaStore::StoreOutcome::AlreadyStored:
        return AnswerSubmit(response, SubmitVerdict::Pass, "transaction already stored");
    case MediaStore::StoreOutcome::Failed:
        break;
    }
    AnswerSubmit(response, SubmitVerdict::Fail, "database error");
}

void MediaServer::OnSubmitWithoutBody(const httplib::Request&, httplib::Response& response) {
    store_.CountExecution(Now());
    AnswerSubmit(response, SubmitVerdict::Fail, "no body (GET)");
}

void MediaServer::OnExecLog(const httplib::Request&, httplib::Response& response) {
    const std::int64_t now = Now();
    store_.CountExecution(now);
    const std::int64_t today = DayOf(now);
    const auto counts = store_.ExecCounts(today - (ExecLogDays - 1), today);
    if (!counts)
        return Unavailable(response);
    std::string text;
    for (const std::string& line : ExecLogLines(today, *counts))
        text += line + "\n";
    PlainReply(response, text);
}

void MediaServer::OnDatabasePage(const httplib::Request& request, httplib::Response& response) {
    const bool json = request.get_param_value("format") == "json";
    if (json)
        response.set_header("Access-Control-Allow-Origin", "*");
    else
        response.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    response.set_header("X-Content-Type-Options", "nosniff");
    if (!request.has_param(protocol::FormKey::Udi)) {
        const auto discs = store_.Discs();
        if (!discs)
            return Unavailable(response);
        return json ? response.set_content(DiscListJson(*discs), "application/json")
                    : response.set_content(DiscListPage(*discs), "text/html; charset=utf-8");
    }
    const std::string udi = request.get_param_value(protocol::FormKey::Udi);
    const auto stored = store_.DiscSubmissions(udi);
    if (!stored)
        return Unavailable(response);
    std::vector<SubmissionView> views;
    views.reserve(stored->size());
    for (const StoredSubmission& submission : *stored)
        views.push_back(ViewOf(submission));
    json ? response.set_content(DiscJson(udi, views), "application/json")
         : response.set_content(DiscPage(udi, views), "text/html; charset=utf-8");
}

} // namespace tavrel::server

// The HTTP side of the media database: the script endpoints and the database pages on cpp-httplib.
#pragma once
#include "server/MediaStore.h"
#include "server/core/SubmissionRules.h"

#include <cstdint>
#include <functional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace tavrel::server {

struct ServerSettings {
    std::string latestVersion; // answered as CURRENTVERSION=
    AcceptancePolicy policy;
    bool logRequests = false;
    std::function<std::int64_t()> clock; // seconds since 1970 (UTC); the system clock when empty
};

// Bodies above this size are refused with 413 before they are read.
inline constexpr std::size_t MaxBodyBytes = 64 * 1024;

class MediaServer {
public:
    MediaServer(MediaStore& store, ServerSettings settings);

    // Registers the routes, the body limit and the logger. Unknown paths answer 404.
    void Install(httplib::Server& http);

private:
    void OnCounterReport(const httplib::Request& request, httplib::Response& response);
    void OnServerInfo(const httplib::Request& request, httplib::Response& response);
    void OnSubmit(const std::string& body, httplib::Response& response);
    void OnSubmitWithoutBody(const httplib::Request& request, httplib::Response& response);
    void OnExecLog(const httplib::Request& request, httplib::Response& response);
    void OnDatabasePage(const httplib::Request& request, httplib::Response& response);
    void AnswerSubmit(httplib::Response& response, SubmitVerdict verdict, const std::string& why);
    std::int64_t Now() const;

    MediaStore& store_;
    ServerSettings settings_;
};

} // namespace tavrel::server

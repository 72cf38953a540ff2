// SPDX-License-Identifier: GPL-3.0-or-later
// GET and POST on WinHTTP: one thread per navigation, no cache, exact bodies, capped replies, error pages.
#include "online/WinHttpWebClient.h"

#include "drivelib/Platform.h"
#include "drivelib/WideText.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <fstream>

namespace tavrel {

struct WinHttpWebClient::Navigation {
    std::mutex Lock;
    bool Finished = false;
    bool Cut = false;
    std::string Document;
    HINTERNET Request = nullptr; // closed by Stop to end a blocking call
    std::atomic<bool> Stopped{false};
};

namespace {

constexpr int ResolveTimeoutMs = 30000;
constexpr int ConnectTimeoutMs = 30000;
constexpr int SendTimeoutMs = 30000;
constexpr int ReceiveTimeoutMs = 30000;

// The page a failed navigation leaves: plain lines, none of them a KEY=VALUE argument.
std::string FailurePage(const std::string& url, const std::string& reason) {
    return "Navigation Failed\r\nThe address could not be retrieved : " + url + "\r\nReason : " + reason + "\r\n";
}

std::string ErrorText(DWORD error) {
    switch (error) {
    case ERROR_WINHTTP_CANNOT_CONNECT:
        return "Connection refused";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        return "Host not found";
    case ERROR_WINHTTP_TIMEOUT:
        return "Operation timed out";
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        return "TLS handshake failed";
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
    case ERROR_WINHTTP_INVALID_URL:
        return "Invalid address";
    default:
        return "Network error " + std::to_string(error);
    }
}

struct RequestParts {
    std::string Url;
    bool Post = false;
    std::string Body;
    std::string ContentType;
};

class Handle {
public:
    explicit Handle(HINTERNET handle = nullptr) : handle_(handle) {}
    ~Handle() {
        if (handle_)
            ::WinHttpCloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HINTERNET Get() const { return handle_; }

private:
    HINTERNET handle_;
};

// Runs one request to its end; the document is the body, or a failure page. Stop may close the request
// handle from the owner's thread at any time (under the lock), which ends a blocking call here.
void Run(HINTERNET session, RequestParts parts, const std::shared_ptr<WinHttpWebClient::Navigation>& navigation) {
    const auto finish = [&](std::string page, bool cut) {
        const std::lock_guard<std::mutex> lock(navigation->Lock);
        if (navigation->Request)
            ::WinHttpCloseHandle(navigation->Request);
        navigation->Request = nullptr;
        navigation->Document = std::move(page);
        navigation->Cut = cut;
        navigation->Finished = true;
    };
    const std::wstring url = WideFromUtf8(parts.Url);
    URL_COMPONENTS components{};
    components.dwStructSize = sizeof components;
    components.dwHostNameLength = DWORD(-1);
    components.dwUrlPathLength = DWORD(-1);
    components.dwExtraInfoLength = DWORD(-1);
    if (url.empty() || !::WinHttpCrackUrl(url.c_str(), DWORD(url.size()), 0, &components) ||
        (components.nScheme != INTERNET_SCHEME_HTTP && components.nScheme != INTERNET_SCHEME_HTTPS))
        return finish(FailurePage(parts.Url, "Invalid address"), false);
    const std::wstring host(components.lpszHostName, components.dwHostNameLength);
    std::wstring path(components.lpszUrlPath, components.dwUrlPathLength);
    path.append(components.lpszExtraInfo, components.dwExtraInfoLength);
    if (path.empty())
        path = L"/";
    const Handle connection(::WinHttpConnect(session, host.c_str(), components.nPort, 0));
    if (!connection.Get())
        return finish(FailurePage(parts.Url, ErrorText(::GetLastError())), false);
    DWORD flags = WINHTTP_FLAG_REFRESH; // never answered from a cache
    if (components.nScheme == INTERNET_SCHEME_HTTPS)
        flags |= WINHTTP_FLAG_SECURE;
    const HINTERNET request = ::WinHttpOpenRequest(connection.Get(), parts.Post ? L"POST" : L"GET", path.c_str(),
                                                   nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags);
    if (!request)
        return finish(FailurePage(parts.Url, ErrorText(::GetLastError())), false);
    {
        const std::lock_guard<std::mutex> lock(navigation->Lock);
        navigation->Request = request;
        if (navigation->Stopped) {
            ::WinHttpCloseHandle(request);
            navigation->Request = nullptr;
            return;
        }
    }
    std::wstring headers = L"Cache-Control: no-cache\r\nPragma: no-cache\r\n";
    if (parts.Post)
        headers += L"Content-Type: " + WideFromUtf8(parts.ContentType) + L"\r\n";
    if (!::WinHttpSendRequest(request, headers.c_str(), DWORD(-1L),
                              parts.Post ? parts.Body.data() : WINHTTP_NO_REQUEST_DATA, DWORD(parts.Body.size()),
                              DWORD(parts.Body.size()), 0) ||
        !::WinHttpReceiveResponse(request, nullptr))
        return finish(FailurePage(parts.Url, ErrorText(::GetLastError())), false);
    DWORD status = 0;
    DWORD statusSize = sizeof status;
    ::WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                          &status, &statusSize, WINHTTP_NO_HEADER_INDEX);
    std::string document;
    for (;;) {
        char buffer[16384];
        DWORD read = 0;
        if (!::WinHttpReadData(request, buffer, sizeof buffer, &read)) {
            const DWORD error = ::GetLastError();
            if (status == 0 || document.empty())
                document = FailurePage(parts.Url, ErrorText(error));
            return finish(std::move(document), false);
        }
        if (read == 0)
            return finish(std::move(document), false);
        const std::size_t room = MaxReplyBytes - document.size();
        document.append(buffer, std::min<std::size_t>(room, read));
        if (read > room)
            return finish(std::move(document), true); // more than the cap: keep what fits, end the transfer
    }
}

} // namespace

WinHttpWebClient::WinHttpWebClient() {
    session_ =
        ::WinHttpOpen(L"Tavrel", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (session_)
        ::WinHttpSetTimeouts(static_cast<HINTERNET>(session_), ResolveTimeoutMs, ConnectTimeoutMs, SendTimeoutMs,
                             ReceiveTimeoutMs);
}

WinHttpWebClient::~WinHttpWebClient() {
    Stop();
    if (session_)
        ::WinHttpCloseHandle(static_cast<HINTERNET>(session_));
}

WebClientFactory WinHttpWebClient::Factory() {
    return []() -> std::unique_ptr<WebClient> {
        auto client = std::make_unique<WinHttpWebClient>();
        if (!client->session_)
            return nullptr;
        return client;
    };
}

void WinHttpWebClient::Start(const std::string& url, bool post) {
    Stop();
    location_ = url;
    navigation_ = std::make_shared<Navigation>();
    RequestParts parts{url, post, post ? lastBody_ : std::string(), lastContentType_};
    worker_ = std::thread(Run, static_cast<HINTERNET>(session_), std::move(parts), navigation_);
}

void WinHttpWebClient::NavigateGet(const std::string& url) {
    lastWasPost_ = false;
    lastBody_.clear();
    Start(url, false);
}

void WinHttpWebClient::NavigatePost(const std::string& url, const std::string& body, const std::string& contentType) {
    lastWasPost_ = true;
    lastBody_ = body;
    lastContentType_ = contentType;
    Start(url, true);
}

void WinHttpWebClient::Refresh() {
    Start(location_, lastWasPost_);
}

void WinHttpWebClient::Stop() {
    if (navigation_) {
        const std::lock_guard<std::mutex> lock(navigation_->Lock);
        if (!navigation_->Finished) {
            navigation_->Stopped = true;
            if (navigation_->Request)
                ::WinHttpCloseHandle(navigation_->Request); // ends the blocking call under way
            navigation_->Request = nullptr;
        }
    }
    if (worker_.joinable())
        worker_.join();
    if (navigation_ && navigation_->Stopped)
        navigation_.reset();
}

bool WinHttpWebClient::Busy() const {
    if (!navigation_)
        return false;
    const std::lock_guard<std::mutex> lock(navigation_->Lock);
    return !navigation_->Finished;
}

bool WinHttpWebClient::DocumentReady() const {
    if (!navigation_)
        return false;
    const std::lock_guard<std::mutex> lock(navigation_->Lock);
    return navigation_->Finished;
}

bool WinHttpWebClient::DocumentCut() const {
    if (!navigation_)
        return false;
    const std::lock_guard<std::mutex> lock(navigation_->Lock);
    return navigation_->Cut;
}

void WinHttpWebClient::SaveDocument(const std::string& path) {
    if (!navigation_)
        return;
    std::ofstream file(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
    if (!file)
        return;
    const std::lock_guard<std::mutex> lock(navigation_->Lock);
    file.write(navigation_->Document.data(), std::streamsize(navigation_->Document.size()));
}

} // namespace tavrel

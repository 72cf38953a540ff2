// SPDX-License-Identifier: GPL-3.0-or-later
// GET and POST on WinHTTP: one thread per navigation, no cache, exact bodies, capped replies, error pages.
#include "online/WinHttpWebClient.h"

#include "drivelib/WideText.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>

namespace tavrel {

namespace {

constexpr int ResolveTimeoutMs = 30000;
constexpr int ConnectTimeoutMs = 30000;
constexpr int SendTimeoutMs = 30000;
constexpr int ReceiveTimeoutMs = 30000;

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
void Run(HINTERNET session, NavigationRequest parts, const std::shared_ptr<Navigation>& navigation) {
    HINTERNET open = nullptr; // the request handle, closed by whichever of Stop and this thread comes first
    const auto close = [&] {
        const std::lock_guard<std::mutex> lock(navigation->Lock);
        navigation->Interrupt = nullptr;
        if (open)
            ::WinHttpCloseHandle(open);
        open = nullptr;
    };
    const auto finish = [&](std::string document, bool cut) {
        close();
        navigation->Finish(std::move(document), cut);
    };
    const auto fail = [&](const std::string& reason) {
        close();
        navigation->Finish(FailurePage(parts.Url, reason), false, reason);
    };
    const std::wstring url = WideFromUtf8(parts.Url);
    URL_COMPONENTS components{};
    components.dwStructSize = sizeof components;
    components.dwHostNameLength = DWORD(-1);
    components.dwUrlPathLength = DWORD(-1);
    components.dwExtraInfoLength = DWORD(-1);
    if (url.empty() || !::WinHttpCrackUrl(url.c_str(), DWORD(url.size()), 0, &components) ||
        (components.nScheme != INTERNET_SCHEME_HTTP && components.nScheme != INTERNET_SCHEME_HTTPS))
        return fail("Invalid address");
    const std::wstring host(components.lpszHostName, components.dwHostNameLength);
    std::wstring path(components.lpszUrlPath, components.dwUrlPathLength);
    path.append(components.lpszExtraInfo, components.dwExtraInfoLength);
    if (path.empty())
        path = L"/";
    const Handle connection(::WinHttpConnect(session, host.c_str(), components.nPort, 0));
    if (!connection.Get())
        return fail(ErrorText(::GetLastError()));
    DWORD flags = WINHTTP_FLAG_REFRESH; // never answered from a cache
    if (components.nScheme == INTERNET_SCHEME_HTTPS)
        flags |= WINHTTP_FLAG_SECURE;
    const HINTERNET request = ::WinHttpOpenRequest(connection.Get(), parts.Post ? L"POST" : L"GET", path.c_str(),
                                                   nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags);
    if (!request)
        return fail(ErrorText(::GetLastError()));
    {
        const std::lock_guard<std::mutex> lock(navigation->Lock);
        open = request;
        navigation->Interrupt = [&open] {
            ::WinHttpCloseHandle(open);
            open = nullptr;
        };
    }
    if (navigation->Stopped)
        return close();
    std::wstring headers = L"Cache-Control: no-cache\r\nPragma: no-cache\r\n";
    if (parts.Post)
        headers += L"Content-Type: " + WideFromUtf8(parts.ContentType) + L"\r\n";
    if (!::WinHttpSendRequest(request, headers.c_str(), DWORD(-1L),
                              parts.Post ? parts.Body.data() : WINHTTP_NO_REQUEST_DATA, DWORD(parts.Body.size()),
                              DWORD(parts.Body.size()), 0) ||
        !::WinHttpReceiveResponse(request, nullptr))
        return fail(ErrorText(::GetLastError()));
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
                return fail(ErrorText(error));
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

namespace {

void* OpenSession() {
    const HINTERNET session =
        ::WinHttpOpen(L"Tavrel", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (session)
        ::WinHttpSetTimeouts(session, ResolveTimeoutMs, ConnectTimeoutMs, SendTimeoutMs, ReceiveTimeoutMs);
    return session;
}

} // namespace

WinHttpWebClient::WinHttpWebClient() : WinHttpWebClient(OpenSession()) {}

WinHttpWebClient::WinHttpWebClient(void* session)
    : ThreadedWebClient([session](NavigationRequest request, const std::shared_ptr<Navigation>& navigation) {
          Run(static_cast<HINTERNET>(session), std::move(request), navigation);
      }),
      session_(session) {}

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

} // namespace tavrel

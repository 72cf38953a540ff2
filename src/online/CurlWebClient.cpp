// SPDX-License-Identifier: GPL-3.0-or-later
// GET and POST on libcurl: one thread per navigation, no cache, exact bodies, capped replies, checked
// redirects, error pages.
#include "online/CurlWebClient.h"

#include "online/CurlLibrary.h"
#include "text/OutsideText.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace tavrel {

namespace {

constexpr long ConnectTimeoutMs = 30000;
constexpr long ReceiveTimeoutSeconds = 30; // no byte for this long ends the transfer
constexpr int MaxRedirects = 20;
constexpr int PollMs = 1000;
constexpr std::size_t MaxCertificateBytes = 8 * 1024 * 1024;

// The parts of an address that redirects and messages look at.
struct Origin {
    std::string Scheme;
    std::string Host;
    std::string Port;
    bool Valid = false;

    std::string Authority() const { return Host + ":" + Port; }
    bool operator==(const Origin& other) const = default;
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

Origin OriginOf(const CurlLibrary& curl, const std::string& url) {
    Origin origin;
    CURLU* parsed = curl.UrlInit();
    if (!parsed)
        return origin;
    const auto part = [&](CURLUPart which, unsigned flags) {
        char* text = nullptr;
        std::string result;
        if (curl.UrlGet(parsed, which, &text, flags) == CURLUE_OK && text)
            result = text;
        if (text)
            curl.Free(text);
        return result;
    };
    if (curl.UrlSet(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        origin.Scheme = Lower(part(CURLUPART_SCHEME, 0));
        origin.Host = Lower(part(CURLUPART_HOST, 0));
        origin.Port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
        origin.Valid = !origin.Scheme.empty() && !origin.Host.empty();
    }
    curl.UrlCleanup(parsed);
    return origin;
}

// What one request brought back.
struct Reply {
    CURLcode Code = CURLE_OK;
    long Status = 0;
    long SystemError = 0;
    std::string RedirectUrl;
    std::string Document;
    bool Cut = false;
    std::string Errors; // the library's own words for a failure
};

std::size_t KeepBody(char* data, std::size_t size, std::size_t count, void* user) {
    Reply& reply = *static_cast<Reply*>(user);
    const std::size_t bytes = size * count;
    const std::size_t room = MaxReplyBytes - reply.Document.size();
    reply.Document.append(data, std::min(room, bytes));
    if (bytes > room) {
        reply.Cut = true; // more than the cap: keep what fits and end the transfer here
        return 0;
    }
    return bytes;
}

class Easy {
public:
    explicit Easy(const CurlLibrary& curl) : curl_(curl), handle_(curl.EasyInit()) {}
    ~Easy() {
        if (headers_)
            curl_.SlistFreeAll(headers_);
        if (handle_)
            curl_.EasyCleanup(handle_);
    }
    Easy(const Easy&) = delete;
    Easy& operator=(const Easy&) = delete;
    CURL* Get() const { return handle_; }
    void AddHeader(const std::string& line) {
        if (curl_slist* list = curl_.SlistAppend(headers_, line.c_str()))
            headers_ = list;
    }
    curl_slist* Headers() const { return headers_; }

private:
    const CurlLibrary& curl_;
    CURL* handle_;
    curl_slist* headers_ = nullptr;
};

void SetOptions(const CurlLibrary& curl, Easy& easy, const NavigationRequest& request, const std::string* trusted,
                Reply& reply, char* errors) {
    CURL* handle = easy.Get();
    curl.EasySetopt(handle, CURLOPT_URL, request.Url.c_str());
    curl.EasySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.EasySetopt(handle, CURLOPT_FOLLOWLOCATION, 0L); // every redirect is looked at before it is followed
    curl.EasySetopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl.EasySetopt(handle, CURLOPT_ERRORBUFFER, errors);
    curl.EasySetopt(handle, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
    curl.EasySetopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.EasySetopt(handle, CURLOPT_LOW_SPEED_TIME, ReceiveTimeoutSeconds);
    curl.EasySetopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.EasySetopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.EasySetopt(handle, CURLOPT_USERAGENT, "Tavrel");
    curl.EasySetopt(handle, CURLOPT_WRITEFUNCTION, &KeepBody);
    curl.EasySetopt(handle, CURLOPT_WRITEDATA, &reply);
    easy.AddHeader("Cache-Control: no-cache");
    easy.AddHeader("Pragma: no-cache");
    if (request.Post) {
        easy.AddHeader("Content-Type: " + request.ContentType);
        easy.AddHeader("Expect:"); // the body goes with the request, without waiting for a go-ahead
        curl.EasySetopt(handle, CURLOPT_POST, 1L);
        curl.EasySetopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.Body.size()));
        curl.EasySetopt(handle, CURLOPT_POSTFIELDS, request.Body.data());
    } else {
        curl.EasySetopt(handle, CURLOPT_HTTPGET, 1L);
    }
    curl.EasySetopt(handle, CURLOPT_HTTPHEADER, easy.Headers());
    if (trusted) {
        curl_blob blob{const_cast<char*>(trusted->data()), trusted->size(), CURL_BLOB_NOCOPY};
        curl.EasySetopt(handle, CURLOPT_CAINFO_BLOB, &blob);
    }
}

// Runs the transfer to its end, or until Stop.
CURLcode Transfer(const CurlLibrary& curl, CURL* handle, Navigation& navigation) {
    CURLM* multi = curl.MultiInit();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    {
        const std::lock_guard<std::mutex> lock(navigation.Lock);
        navigation.Interrupt = [&curl, multi] { curl.MultiWakeup(multi); };
    }
    curl.MultiAddHandle(multi, handle);
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    for (int running = 1; running > 0 && !navigation.Stopped;) {
        if (curl.MultiPerform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* message = curl.MultiInfoRead(multi, &left))
            if (message->msg == CURLMSG_DONE)
                result = message->data.result;
        if (running > 0)
            curl.MultiPoll(multi, nullptr, 0, PollMs, nullptr);
    }
    {
        const std::lock_guard<std::mutex> lock(navigation.Lock);
        navigation.Interrupt = nullptr;
    }
    curl.MultiRemoveHandle(multi, handle);
    curl.MultiCleanup(multi);
    return result;
}

Reply Send(const CurlLibrary& curl, const NavigationRequest& request, const std::string* trusted,
           Navigation& navigation) {
    Reply reply;
    char errors[CURL_ERROR_SIZE] = {};
    Easy easy(curl);
    if (!easy.Get()) {
        reply.Code = CURLE_OUT_OF_MEMORY;
        return reply;
    }
    SetOptions(curl, easy, request, trusted, reply, errors);
    reply.Code = Transfer(curl, easy.Get(), navigation);
    curl.EasyGetinfo(easy.Get(), CURLINFO_RESPONSE_CODE, &reply.Status);
    curl.EasyGetinfo(easy.Get(), CURLINFO_OS_ERRNO, &reply.SystemError);
    char* target = nullptr;
    if (curl.EasyGetinfo(easy.Get(), CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target)
        reply.RedirectUrl = target;
    reply.Errors = errors;
    return reply;
}

std::string WithoutPrefix(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
}

// Why a request got no reply, in words.
std::string Describe(const CurlLibrary& curl, const Reply& reply, const Origin& origin) {
    const std::string detail = reply.Errors.empty() ? curl.EasyStrerror(reply.Code) : reply.Errors;
    switch (reply.Code) {
    case CURLE_COULDNT_CONNECT:
        if (reply.SystemError == ECONNREFUSED)
            return "connection refused by " + origin.Authority();
        if (reply.SystemError != 0)
            return "could not connect to " + origin.Authority() + ": " +
                   std::error_code(int(reply.SystemError), std::generic_category()).message();
        return "could not connect to " + origin.Authority();
    case CURLE_COULDNT_RESOLVE_HOST:
        return "host " + origin.Host + " not found";
    case CURLE_OPERATION_TIMEDOUT:
        return "no answer in time from " + origin.Authority();
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return "certificate not trusted: " + WithoutPrefix(detail, "SSL certificate problem: ");
    case CURLE_SSL_CONNECT_ERROR:
        return "TLS handshake with " + origin.Authority() + " failed: " + detail;
    case CURLE_GOT_NOTHING:
        return "the server at " + origin.Authority() + " closed the connection without answering";
    default:
        return detail;
    }
}

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct Outcome {
    std::string Document;
    bool Cut = false;
    std::string Failure;
};

// One navigation: the request, and each redirect the rules allow.
Outcome Navigate(const CurlLibrary& curl, NavigationRequest request, const std::string* trusted,
                 Navigation& navigation) {
    const Origin navigated = OriginOf(curl, request.Url);
    for (int hop = 0; hop <= MaxRedirects; ++hop) {
        const Origin here = OriginOf(curl, request.Url);
        if (!here.Valid)
            return {{}, false, "not a web address"};
        Reply reply = Send(curl, request, trusted, navigation);
        if (navigation.Stopped)
            return {};
        if (reply.Cut)
            return {std::move(reply.Document), true, {}};
        if (reply.Code != CURLE_OK)
            return {{}, false, Describe(curl, reply, here)};
        if (!IsRedirect(reply.Status) || reply.RedirectUrl.empty()) {
            if (reply.Status >= 400 && reply.Document.empty())
                return {
                    {}, false, "the server answered with status " + std::to_string(reply.Status) + " and no document"};
            return {std::move(reply.Document), false, {}};
        }
        const Origin target = OriginOf(curl, reply.RedirectUrl);
        if (here.Scheme == "https" && target.Scheme != "https")
            return {{},
                    false,
                    "the server redirected to a less safe address (" + reply.RedirectUrl + "), which is not followed"};
        if (request.Post && !(target == navigated))
            return {{},
                    false,
                    "the server redirected the post to another origin (" + reply.RedirectUrl +
                        "), which is not followed"};
        // As browsers do: 301, 302 and 303 continue with a GET; 307 and 308 repeat the POST with its body.
        if (request.Post && reply.Status != 307 && reply.Status != 308)
            request.Post = false;
        request.Url = reply.RedirectUrl;
    }
    return {{}, false, "too many redirects"};
}

void Run(const std::shared_ptr<const std::string>& trusted, NavigationRequest request,
         const std::shared_ptr<Navigation>& navigation) {
    std::string why;
    Outcome outcome;
    if (const CurlLibrary* curl = CurlLibrary::Load(why))
        outcome = Navigate(*curl, request, trusted.get(), *navigation);
    else
        outcome.Failure = why;
    if (navigation->Stopped)
        return;
    if (outcome.Failure.empty())
        return navigation->Finish(std::move(outcome.Document), outcome.Cut);
    // The failure may quote the server's redirect target: shown in the form fit for a terminal.
    const std::string failure = SafeUtf8Text(outcome.Failure);
    navigation->Finish(FailurePage(request.Url, failure), false, failure);
}

// Reads at most MaxCertificateBytes of a file; false when it cannot be opened.
bool ReadCertificates(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    char buffer[65536];
    while (text.size() < MaxCertificateBytes && (file.read(buffer, sizeof buffer) || file.gcount() > 0))
        text.append(buffer, std::min(std::size_t(file.gcount()), MaxCertificateBytes - text.size()));
    return true;
}

// The library's own trusted certificates (its bundle file) with the file's added, as one PEM text.
std::shared_ptr<const std::string> TrustedWith(const std::string& caFile) {
    std::string why;
    std::string bundle;
    if (const CurlLibrary* curl = CurlLibrary::Load(why)) {
        Easy easy(*curl);
        char* path = nullptr;
        if (easy.Get() && curl->EasyGetinfo(easy.Get(), CURLINFO_CAINFO, &path) == CURLE_OK && path)
            ReadCertificates(path, bundle);
    }
    std::string added;
    ReadCertificates(caFile, added);
    return std::make_shared<const std::string>(bundle + "\n" + added);
}

std::shared_ptr<const std::string> TrustedFor(const CurlClientOptions& options) {
    return options.CaFile.empty() ? nullptr : TrustedWith(options.CaFile);
}

} // namespace

CurlWebClient::CurlWebClient(CurlClientOptions options) : CurlWebClient(TrustedFor(options)) {}

CurlWebClient::CurlWebClient(std::shared_ptr<const std::string> trusted)
    : ThreadedWebClient([trusted](NavigationRequest request, const std::shared_ptr<Navigation>& navigation) {
          Run(trusted, std::move(request), navigation);
      }) {}

WebClientFactory CurlWebClient::Factory(CurlClientOptions options) {
    // The system's certificates and the added ones are read once, for every client the factory makes.
    std::shared_ptr<const std::string> trusted = TrustedFor(options);
    return [trusted] { return std::unique_ptr<WebClient>(new CurlWebClient(trusted)); };
}

bool CurlWebClient::CaFileUsable(const std::string& path, std::string& why) {
    std::string text;
    if (!ReadCertificates(path, text)) {
        why = "cannot be read: " + std::error_code(errno, std::generic_category()).message();
        return false;
    }
    const std::size_t begin = text.find("-----BEGIN CERTIFICATE-----");
    if (begin == std::string::npos || text.find("-----END CERTIFICATE-----", begin) == std::string::npos) {
        why = "holds no PEM certificate";
        return false;
    }
    return true;
}

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// Connections on Boost.Beast: accept with limits, read each request against its deadline and size limits,
// hand it to the work pool, write the reply, and close refused connections without reading the rest.
#include "server/HttpServer.h"
#include "protocol/RecordKeys.h"
#include "protocol/RecordLine.h"

#include "server/ServerLog.h"
#include "server/WorkPool.h"
#include "server/core/LogText.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tavrel::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

struct HttpServer::State {
    HttpLimits limits;
    Handler handler;
    bool logRequests = false;

    // Open connections; declared before the I/O context, whose end closes the connections left.
    std::mutex connectionMutex;
    std::size_t open = 0;
    std::map<net::ip::address, std::size_t> openByAddress;
    std::atomic<std::size_t> refusedConnections{0};
    std::atomic<Clock::rep> lastRefusalLog{0};

    std::vector<net::ip::address> trustedProxies;

    std::atomic<int> unanswered{0}; // requests read and not yet answered
    std::atomic<bool> stopping{false};
    std::unique_ptr<net::ssl::context> tls;
    std::unique_ptr<WorkPool> pool;

    net::io_context io;
    std::optional<tcp::acceptor> acceptor;
    std::vector<std::thread> threads;
    std::mutex stopMutex;
    bool started = false;
    bool stopped = false;
};

namespace {

using State = HttpServer::State;
constexpr std::string_view ContinueReply = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr std::size_t DrainBytes = 256 * 1024; // read and dropped after a refusal, so the reply is not reset
constexpr std::chrono::seconds DrainTime{2};

bool IsParseError(const beast::error_code& error) {
    return error.category() == beast::error_code(http::error::bad_method).category() &&
           error != http::error::end_of_stream && error != http::error::partial_message;
}

// The reply status for a request that could not be read, or 0 to close without a reply (the client went
// away, timed out, or sent nothing). requestLineRead: the parser got through the request line.
int StatusForReadError(const beast::error_code& error, bool requestLineRead) {
    if (error == http::error::header_limit || error == http::error::buffer_overflow)
        return requestLineRead ? 431 : 414;
    if (error == http::error::body_limit)
        return 413;
    if (IsParseError(error))
        return 400;
    return 0;
}

std::string ErrorReply(std::string_view code) {
    return protocol::KeyValueLine(protocol::ReplyKey::Error, code) + "\n";
}

std::string RefusalText(int status) {
    switch (status) {
    case 413:
        return ErrorReply("BODY_TOO_LARGE");
    case 411:
        return ErrorReply("LENGTH_REQUIRED");
    case 414:
        return ErrorReply("REQUEST_LINE_TOO_LONG");
    case 431:
        return ErrorReply("HEADERS_TOO_LARGE");
    case 503:
        return ErrorReply("SERVER_BUSY");
    default:
        return ErrorReply("BAD_REQUEST");
    }
}

std::int64_t MicrosecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

bool IsTrustedProxy(const State& state, const net::ip::address& address) {
    return std::find(state.trustedProxies.begin(), state.trustedProxies.end(), address) != state.trustedProxies.end();
}

template <class Stream> class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    Session(State& state, Stream stream, net::ip::address address)
        : state_(state), stream_(std::move(stream)), address_(address), addressText_(address.to_string()),
          buffer_(state.limits.headerBytes + state.limits.bodyBytes + 4096) {}

    ~Session() {
        if (answerPending_)
            --state_.unanswered;
        std::lock_guard<std::mutex> lock(state_.connectionMutex);
        --state_.open;
        if (--state_.openByAddress[address_] == 0)
            state_.openByAddress.erase(address_);
    }

    void Start() {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            WaitForRequest();
        } else {
            Lowest().expires_after(state_.limits.requestTime);
            stream_.async_handshake(net::ssl::stream_base::server,
                                    [self = this->shared_from_this()](const beast::error_code& error) {
                                        if (!error)
                                            self->WaitForRequest();
                                    });
        }
    }

private:
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

    // A kept-alive connection waits at most the idle time for the first byte of its next request.
    void WaitForRequest() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(state_.limits.headerBytes));
        parser_->body_limit(state_.limits.bodyBytes);
        if (buffer_.size() > 0)
            return ReadHeader();
        Lowest().expires_after(state_.limits.idleTime);
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = this->shared_from_this()](const beast::error_code& error, std::size_t bytes) {
                                    if (error)
                                        return; // idle too long, or the client closed: the session ends
                                    self->buffer_.commit(bytes);
                                    self->ReadHeader();
                                });
    }

    // From the request's first byte, the whole request must arrive within the request time.
    void ReadHeader() {
        started_ = Clock::now();
        Lowest().expires_after(state_.limits.requestTime);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](const beast::error_code& error, std::size_t) { self->OnHeader(error); });
    }

    void OnHeader(const beast::error_code& error) {
        if (error) {
            const int status = StatusForReadError(error, !parser_->get().target().empty());
            if (status != 0)
                Refuse(status);
            return;
        }
        const auto& request = parser_->get();
        method_ = std::string(request.method_string());
        const std::string_view target(request.target().data(), request.target().size());
        const std::size_t question = target.find('?');
        path_ = std::string(target.substr(0, question));
        query_ = question == std::string_view::npos ? std::string() : std::string(target.substr(question + 1));
        if (static_cast<std::size_t>(std::distance(request.begin(), request.end())) > state_.limits.headerCount)
            return Refuse(431);
        // Bodies are taken with a declared length only: a chunked body or one read to the end of the
        // connection would have to be read before its size is known.
        const bool carriesBody = request.method() == http::verb::post || request.method() == http::verb::put ||
                                 request.method() == http::verb::patch;
        if (request.find(http::field::transfer_encoding) != request.end() ||
            (carriesBody && request.find(http::field::content_length) == request.end()))
            return Refuse(411);
        if (parser_->is_done())
            return Dispatch();
        const auto expect = request.find(http::field::expect);
        if (expect != request.end() && beast::iequals(expect->value(), "100-continue")) {
            net::async_write(stream_, net::buffer(ContinueReply.data(), ContinueReply.size()),
                             [self = this->shared_from_this()](const beast::error_code& written, std::size_t) {
                                 if (!written)
                                     self->ReadBody();
                             });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](const beast::error_code& error, std::size_t) {
                             if (error) {
                                 const int status = StatusForReadError(error, true);
                                 if (status != 0)
                                     self->Refuse(status);
                                 return;
                             }
                             self->Dispatch();
                         });
    }

    void Dispatch() {
        auto& message = parser_->get();
        keepAlive_ = message.keep_alive();
        head_ = message.method() == http::verb::head;
        auto request = std::make_shared<HttpRequest>();
        request->method = head_ ? "GET" : method_;
        request->path = path_;
        request->query = query_;
        request->body = std::move(message.body());
        request->clientAddress = ClientAddress(message);
        parser_.reset();
        answerPending_ = true;
        ++state_.unanswered;
        auto self = this->shared_from_this();
        const bool queued = state_.pool->TryPost([self, request] {
            HttpResponse response = self->state_.handler(*request);
            net::post(self->stream_.get_executor(),
                      [self, response = std::move(response)]() mutable { self->Write(std::move(response)); });
        });
        if (!queued)
            Refuse(503);
    }

    // The peer, or for a trusted proxy the last address it put in X-Forwarded-For.
    std::string ClientAddress(const http::request<http::string_body>& message) const {
        if (!IsTrustedProxy(state_, address_))
            return addressText_;
        const auto forwarded = message.find("X-Forwarded-For");
        if (forwarded == message.end())
            return addressText_;
        std::string_view list(forwarded->value().data(), forwarded->value().size());
        std::string_view last = list.substr(list.rfind(',') == std::string_view::npos ? 0 : list.rfind(',') + 1);
        while (!last.empty() && last.front() == ' ')
            last.remove_prefix(1);
        while (!last.empty() && last.back() == ' ')
            last.remove_suffix(1);
        beast::error_code error;
        const net::ip::address client = net::ip::make_address(std::string(last), error);
        return error ? addressText_ : client.to_string();
    }

    void Refuse(int status) {
        keepAlive_ = false;
        HttpResponse response;
        response.status = status;
        response.body = RefusalText(status);
        response.headers.emplace_back("Cache-Control", "no-store");
        Write(std::move(response));
    }

    void Write(HttpResponse reply) {
        if (state_.stopping)
            keepAlive_ = false;
        auto response =
            std::make_shared<http::response<http::string_body>>(static_cast<http::status>(reply.status), 11);
        response->set(http::field::content_type, reply.contentType);
        for (const auto& [name, value] : reply.headers)
            response->set(name, value);
        response->body() = std::move(reply.body);
        response->keep_alive(keepAlive_);
        response->prepare_payload();
        const std::size_t bytes = response->body().size();
        if (head_) {
            response->body().clear();
            response->content_length(bytes);
        }
        if (state_.logRequests)
            Log(LogLevel::Info, RequestLogText(addressText_, method_.empty() ? "-" : method_, path_, query_,
                                               reply.status, bytes, MicrosecondsSince(started_)));
        Lowest().expires_after(state_.limits.requestTime);
        http::async_write(stream_, *response,
                          [self = this->shared_from_this(), response](const beast::error_code& error, std::size_t) {
                              self->OnWritten(error);
                          });
    }

    void OnWritten(const beast::error_code& error) {
        if (answerPending_) {
            answerPending_ = false;
            --state_.unanswered;
        }
        method_.clear();
        path_.clear();
        query_.clear();
        head_ = false;
        if (error)
            return;
        if (keepAlive_ && !state_.stopping)
            return WaitForRequest();
        CloseAfterReply();
    }

    // Ends the sending side, then reads and drops what the client still sends (bounded in bytes and time)
    // before closing: closing with unread bytes would reset the connection and could destroy the reply on
    // its way.
    void CloseAfterReply() {
        beast::error_code ignored;
        Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
        Lowest().expires_after(DrainTime);
        Drain();
    }

    void Drain() {
        Lowest().async_read_some(net::buffer(drain_),
                                 [self = this->shared_from_this()](const beast::error_code& error, std::size_t bytes) {
                                     self->drained_ += bytes;
                                     if (!error && self->drained_ < DrainBytes)
                                         self->Drain();
                                 });
    }

    State& state_;
    Stream stream_;
    const net::ip::address address_;
    const std::string addressText_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Clock::time_point started_ = Clock::now();
    std::string method_;
    std::string path_;
    std::string query_;
    bool head_ = false;
    bool keepAlive_ = false;
    bool answerPending_ = false;
    std::array<char, 4096> drain_{};
    std::size_t drained_ = 0;
};

// Counts a connection in; false when it is over a limit (then it is not counted).
bool Admit(State& state, const net::ip::address& address) {
    std::lock_guard<std::mutex> lock(state.connectionMutex);
    std::size_t& fromAddress = state.openByAddress[address];
    const bool overAddressLimit = fromAddress >= state.limits.connectionsPerAddress && !IsTrustedProxy(state, address);
    if (state.open >= state.limits.connections || overAddressLimit) {
        if (fromAddress == 0)
            state.openByAddress.erase(address);
        return false;
    }
    ++state.open;
    ++fromAddress;
    return true;
}

// One warning at most every 10 s with the connections refused since the last.
void NoteRefusedConnection(State& state) {
    const std::size_t refused = ++state.refusedConnections;
    const Clock::rep now = Clock::now().time_since_epoch().count();
    Clock::rep last = state.lastRefusalLog;
    const Clock::rep interval = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(10)).count();
    if (now - last >= interval && state.lastRefusalLog.compare_exchange_strong(last, now)) {
        state.refusedConnections -= refused;
        Log(LogLevel::Warning, std::to_string(refused) + " connections closed at once: over " +
                                   std::to_string(state.limits.connections) + " open, or over " +
                                   std::to_string(state.limits.connectionsPerAddress) + " from one address");
    }
}

void Accept(State& state);

void OnAccepted(State& state, tcp::socket socket) {
    beast::error_code error;
    const tcp::endpoint peer = socket.remote_endpoint(error);
    if (error)
        return;
    net::ip::address address = peer.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
    if (state.stopping || !Admit(state, address)) {
        socket.close(error);
        return NoteRefusedConnection(state);
    }
    // A reply goes out in more than one write; without this, Nagle's algorithm and the client's delayed ACK
    // hold each reply back for about 40 ms.
    socket.set_option(tcp::no_delay(true), error);
    if (state.tls) {
        using TlsStream = beast::ssl_stream<beast::tcp_stream>;
        std::make_shared<Session<TlsStream>>(state, TlsStream(beast::tcp_stream(std::move(socket)), *state.tls),
                                             address)
            ->Start();
    } else {
        std::make_shared<Session<beast::tcp_stream>>(state, beast::tcp_stream(std::move(socket)), address)->Start();
    }
}

void Accept(State& state) {
    state.acceptor->async_accept(
        net::make_strand(state.io), [&state](const beast::error_code& error, tcp::socket socket) {
            if (error == net::error::operation_aborted || !state.acceptor->is_open())
                return;
            if (error) {
                // Out of descriptors or memory: try again in a moment rather than spinning.
                auto timer =
                    std::make_shared<net::steady_timer>(state.acceptor->get_executor(), std::chrono::milliseconds(50));
                timer->async_wait([&state, timer](const beast::error_code&) { Accept(state); });
                return;
            }
            OnAccepted(state, std::move(socket));
            Accept(state);
        });
}

} // namespace

HttpServer::HttpServer(HttpLimits limits, Handler handler, bool logRequests) : state_(std::make_shared<State>()) {
    state_->limits = limits;
    state_->handler = std::move(handler);
    state_->logRequests = logRequests;
    for (const std::string& proxy : limits.trustedProxies) {
        beast::error_code error;
        const net::ip::address address = net::ip::make_address(proxy, error);
        if (!error)
            state_->trustedProxies.push_back(address);
    }
}

HttpServer::~HttpServer() {
    Stop(std::chrono::seconds(10));
}

bool HttpServer::UseTls(const std::string& certificateFile, const std::string& keyFile, std::string& error) {
    auto context = std::make_unique<net::ssl::context>(net::ssl::context::tls_server);
    beast::error_code failure;
    context->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                             net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 | net::ssl::context::no_tlsv1_1,
                         failure);
    if (!failure)
        context->use_certificate_chain_file(certificateFile, failure);
    if (!failure)
        context->use_private_key_file(keyFile, net::ssl::context::pem, failure);
    if (failure) {
        error = failure.message();
        return false;
    }
    state_->tls = std::move(context);
    return true;
}

int HttpServer::Listen(const std::string& host, int port, std::string& error) {
    beast::error_code failure;
    tcp::resolver resolver(state_->io);
    const auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, failure);
    if (failure || found.empty()) {
        error = failure ? failure.message() : "no such address";
        return -1;
    }
    const tcp::endpoint endpoint = found.begin()->endpoint();
    tcp::acceptor acceptor(net::make_strand(state_->io));
    acceptor.open(endpoint.protocol(), failure);
    if (!failure)
        acceptor.set_option(net::socket_base::reuse_address(true), failure);
    if (!failure)
        acceptor.bind(endpoint, failure);
    if (!failure)
        acceptor.listen(net::socket_base::max_listen_connections, failure);
    if (failure) {
        error = failure.message();
        return -1;
    }
    const int bound = acceptor.local_endpoint().port();
    state_->acceptor.emplace(std::move(acceptor));
    return bound;
}

void HttpServer::Start(int ioThreads) {
    State& state = *state_;
    {
        std::lock_guard<std::mutex> lock(state.stopMutex);
        if (state.started || !state.acceptor)
            return;
        state.started = true;
    }
    state.pool = std::make_unique<WorkPool>(state.limits.workers, state.limits.queue);
    net::post(state.acceptor->get_executor(), [&state] { Accept(state); });
    for (int i = 0; i < std::max(ioThreads, 1); ++i)
        state.threads.emplace_back([&state] { state.io.run(); });
}

void HttpServer::Stop(std::chrono::milliseconds timeout) {
    State& state = *state_;
    {
        std::lock_guard<std::mutex> lock(state.stopMutex);
        if (!state.started || state.stopped)
            return;
        state.stopped = true;
    }
    state.stopping = true;
    net::post(state.acceptor->get_executor(), [&state] {
        beast::error_code ignored;
        state.acceptor->close(ignored);
    });
    const Clock::time_point deadline = Clock::now() + timeout;
    while (state.unanswered > 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    state.pool.reset(); // runs what is still queued
    state.io.stop();
    for (std::thread& thread : state.threads)
        thread.join();
    state.threads.clear();
}

} // namespace tavrel::server

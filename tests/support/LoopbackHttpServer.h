// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted HTTP (or, given a TLS configuration, HTTPS) server on 127.0.0.1 for the online tests: records
// every request and answers each with the reply the test chose (a status and body, a delay, or no answer at
// all). It runs on the test's own event loop, so the test drives it by processing events.
#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace tavrel::test {

struct HttpRequest {
    QByteArray Method;
    QByteArray Target;                    // path and query
    QMap<QByteArray, QByteArray> Headers; // names in lower case
    QByteArray Body;
};

struct ScriptedReply {
    int Status = 200;
    QByteArray Body;
    bool Never = false; // accept the request and never answer
    int DelayMs = 0;    // answer this much later
    QByteArray Headers; // more header lines, each ending in CR LF ("Location: ...\r\n")

    ScriptedReply(int status = 200, QByteArray body = {}, bool never = false, int delayMs = 0, QByteArray headers = {})
        : Status(status), Body(std::move(body)), Never(never), DelayMs(delayMs), Headers(std::move(headers)) {}
};

class LoopbackHttpServer final : public QObject {
public:
    std::vector<HttpRequest> Received;
    std::function<ScriptedReply(const HttpRequest&)> Respond = [](const HttpRequest&) { return ScriptedReply{}; };

    LoopbackHttpServer() : server_(std::make_unique<QTcpServer>()) {
        server_->listen(QHostAddress::LocalHost, 0);
        QObject::connect(server_.get(), &QTcpServer::newConnection, this, [this] { Accept(); });
    }
    // HTTPS with this certificate and key; a connection is taken once its handshake is done.
    explicit LoopbackHttpServer(const QSslConfiguration& tls) : tls_(true) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(tls);
        server_ = std::move(server);
        server_->listen(QHostAddress::LocalHost, 0);
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] { Accept(); });
    }
    // "http://127.0.0.1:PORT/" (https for a TLS server)
    std::string Base() const {
        return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(server_->serverPort()) + "/";
    }
    // Received targets, in order.
    std::vector<QByteArray> Targets() const {
        std::vector<QByteArray> targets;
        for (const HttpRequest& request : Received)
            targets.push_back(request.Target);
        return targets;
    }

    // A loopback address on which nothing listens: connections are refused.
    static std::string RefusingBase() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return "http://127.0.0.1:" + std::to_string(port) + "/";
    }

private:
    void Accept() {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                HttpRequest request;
                if (Complete(*buffer, request)) {
                    buffer->clear();
                    Answer(socket, request);
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    static bool Complete(const QByteArray& bytes, HttpRequest& request) {
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const QList<QByteArray> lines = bytes.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.Method = first.value(0);
        request.Target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.Headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.Headers.value("content-length", "0").toLongLong();
        if (bytes.size() - (end + 4) < length)
            return false;
        request.Body = bytes.mid(end + 4, length);
        return true;
    }

    void Answer(QTcpSocket* socket, const HttpRequest& request) {
        Received.push_back(request);
        const ScriptedReply reply = Respond(request);
        if (reply.Never)
            return;
        QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.Status) + " Scripted\r\n";
        bytes += "Content-Type: text/plain\r\nConnection: close\r\n" + reply.Headers;
        bytes += "Content-Length: " + QByteArray::number(reply.Body.size()) + "\r\n\r\n" + reply.Body;
        QPointer<QTcpSocket> target(socket);
        auto send = [target, bytes] {
            if (!target)
                return;
            target->write(bytes);
            target->disconnectFromHost();
        };
        if (reply.DelayMs > 0)
            QTimer::singleShot(reply.DelayMs, this, send);
        else
            send();
    }

    std::unique_ptr<QTcpServer> server_;
    bool tls_ = false;
};

} // namespace tavrel::test

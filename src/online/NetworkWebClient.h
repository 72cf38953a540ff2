// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web client on QNetworkAccessManager.
#include "online/WebClient.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QStringList>

class QNetworkReply;
class QUrl;

namespace tavrel {

struct NetworkClientOptions {
    // A PEM file of certificates trusted beside the system's (a self-hosted server's own); empty: the
    // system's alone.
    std::string CaFile;
};

// One QNetworkAccessManager of its own, with no cache: every GET goes to the server. Certificate
// errors are never ignored, so a TLS failure is a failed navigation. A failed navigation (refused,
// host not found, TLS error, timeout) gives a short document whose lines describe the error and hold
// no KEY=VALUE argument; an HTTP error status with a body gives that body. A POST is never carried to
// another origin (scheme, host or port) by a redirect: its body stays with the server it was meant for.
class NetworkWebClient final : public QObject, public WebClient {
    Q_OBJECT
public:
    explicit NetworkWebClient(NetworkClientOptions options = {});
    ~NetworkWebClient() override;

    void NavigateGet(const std::string& url) override;
    void NavigatePost(const std::string& url, const std::string& body, const std::string& contentType) override;
    void Refresh() override;
    void Stop() override;
    bool Busy() const override { return busy_; }
    bool DocumentReady() const override { return ready_; }
    std::string LocationUrl() const override { return location_; }
    bool CanSaveDocument() const override { return true; }
    void SaveDocument(const std::string& path) override;
    bool DocumentCut() const override { return cut_; }
    std::string FailureText() const override { return failure_; }

    static WebClientFactory Factory(NetworkClientOptions options = {});
    // Whether the file holds at least one PEM certificate; `why` says what is wrong when it does not.
    static bool CaFileUsable(const std::string& path, std::string& why);

private:
    void Start(const std::string& url, const QByteArray* body, const std::string& contentType);
    void ReadAvailable();
    void Finished();
    void DropReply();
    void Redirected(const QUrl& target);
    QString Describe(QNetworkReply& reply) const;

    NetworkClientOptions options_;
    QList<QSslCertificate> extraCertificates_;
    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> reply_;
    QByteArray document_;
    std::string location_ = "about:blank";
    bool busy_ = false;
    bool ready_ = false;
    bool cut_ = false;
    std::string failure_;
    QStringList sslErrors_; // what the last handshake found wrong
    bool lastWasPost_ = false;
    QByteArray lastBody_;
    std::string lastContentType_;
};

} // namespace tavrel

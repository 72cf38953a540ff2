// SPDX-License-Identifier: GPL-3.0-or-later
// GET and POST on QNetworkAccessManager: no cache, exact bodies, capped replies, error pages.
#include "online/NetworkWebClient.h"

#include <QFile>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslError>
#include <QUrl>

namespace tavrel {

namespace {

// The page a failed navigation leaves: plain lines, none of them a KEY=VALUE argument.
QByteArray FailurePage(const std::string& url, const QString& reason) {
    QByteArray page = "Navigation Failed\r\n";
    page += "The address could not be retrieved : " + QByteArray::fromStdString(url) + "\r\n";
    page += "Reason : " + reason.toUtf8() + "\r\n";
    return page;
}

// Scheme, host and port: what a redirect of a POST must keep.
bool SameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

NetworkWebClient::NetworkWebClient(NetworkClientOptions options) : options_(std::move(options)) {
    // No cache at all: nothing is read from or written to one.
    manager_.setCache(nullptr);
    if (!options_.CaFile.empty())
        extraCertificates_ = QSslCertificate::fromPath(QString::fromStdString(options_.CaFile), QSsl::Pem,
                                                       QSslCertificate::PatternSyntax::FixedString);
}

bool NetworkWebClient::CaFileUsable(const std::string& path, std::string& why) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        why = "cannot be read: " + file.errorString().toStdString();
        return false;
    }
    if (QSslCertificate::fromData(file.read(1024 * 1024), QSsl::Pem).isEmpty()) {
        why = "holds no PEM certificate";
        return false;
    }
    return true;
}

NetworkWebClient::~NetworkWebClient() {
    DropReply();
}

WebClientFactory NetworkWebClient::Factory(NetworkClientOptions options) {
    return [options] { return std::unique_ptr<WebClient>(std::make_unique<NetworkWebClient>(options)); };
}

void NetworkWebClient::DropReply() {
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void NetworkWebClient::Start(const std::string& url, const QByteArray* body, const std::string& contentType) {
    DropReply();
    location_ = url;
    document_.clear();
    ready_ = false;
    cut_ = false;
    failure_.clear();
    sslErrors_.clear();
    busy_ = true;
    QNetworkRequest request{QUrl(QString::fromStdString(url))};
    if (!extraCertificates_.isEmpty()) {
        // Added to the system's certificates; certificate errors are still never ignored.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extraCertificates_);
        request.setSslConfiguration(tls);
    }
    if (body) // each redirect of a POST is looked at before it is followed
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             int(QNetworkRequest::UserVerifiedRedirectPolicy));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray::fromStdString(contentType));
        reply_ = manager_.post(request, *body);
    } else {
        reply_ = manager_.get(request);
    }
    reply_->setReadBufferSize(64 * 1024); // the socket is read as the document grows, never ahead of it
    connect(reply_, &QNetworkReply::readyRead, this, &NetworkWebClient::ReadAvailable);
    connect(reply_, &QNetworkReply::redirected, this, &NetworkWebClient::Redirected);
    connect(reply_, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        for (const QSslError& error : errors)
            sslErrors_ << error.errorString();
    });
    connect(reply_, &QNetworkReply::finished, this, &NetworkWebClient::Finished);
}

// A POST follows a redirect only within its own origin; elsewhere the navigation ends here.
void NetworkWebClient::Redirected(const QUrl& target) {
    if (!reply_)
        return;
    // The reply's own address may already be the target here: the origin is the navigated address's.
    if (SameOrigin(QUrl(QString::fromStdString(location_)), target)) {
        emit reply_->redirectAllowed();
        return;
    }
    failure_ = "the server redirected the post to another origin (" + target.toDisplayString().toStdString() +
               "), which is not followed";
    Finished();
}

// Why a navigation got no reply, in words.
QString NetworkWebClient::Describe(QNetworkReply& reply) const {
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connection refused by %1").arg(reply.url().authority());
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("host %1 not found").arg(reply.url().host());
    case QNetworkReply::TimeoutError:
        return QStringLiteral("no answer in time from %1").arg(reply.url().authority());
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("certificate not trusted: %1")
            .arg(sslErrors_.isEmpty() ? reply.errorString() : sslErrors_.join(QStringLiteral("; ")));
    default:
        return reply.errorString();
    }
}

void NetworkWebClient::NavigateGet(const std::string& url) {
    lastWasPost_ = false;
    lastBody_.clear();
    Start(url, nullptr, {});
}

void NetworkWebClient::NavigatePost(const std::string& url, const std::string& body, const std::string& contentType) {
    lastWasPost_ = true;
    lastBody_ = QByteArray::fromStdString(body);
    lastContentType_ = contentType;
    Start(url, &lastBody_, contentType);
}

void NetworkWebClient::Refresh() {
    const std::string url = location_;
    Start(url, lastWasPost_ ? &lastBody_ : nullptr, lastContentType_);
}

void NetworkWebClient::Stop() {
    DropReply();
    busy_ = false;
}

void NetworkWebClient::ReadAvailable() {
    if (!reply_)
        return;
    const qint64 room = qint64(MaxReplyBytes) - document_.size();
    if (room > 0)
        document_ += reply_->read(room);
    if (reply_->bytesAvailable() > 0) {
        // More than the cap: keep what fits and end the transfer here.
        cut_ = true;
        Finished();
    }
}

void NetworkWebClient::Finished() {
    if (!reply_)
        return;
    QNetworkReply* reply = reply_;
    if (!cut_)
        ReadAvailable();
    if (!reply_)
        return; // ReadAvailable finished it
    const bool httpReply = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!failure_.empty()) {
        document_ = FailurePage(location_, QString::fromStdString(failure_));
    } else if (!cut_ && reply->error() != QNetworkReply::NoError && !(httpReply && !document_.isEmpty())) {
        failure_ = Describe(*reply).toStdString();
        document_ = FailurePage(location_, QString::fromStdString(failure_));
    }
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    busy_ = false;
    ready_ = true;
}

void NetworkWebClient::SaveDocument(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(document_);
}

} // namespace tavrel

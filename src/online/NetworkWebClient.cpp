// SPDX-License-Identifier: GPL-3.0-or-later
// GET and POST on QNetworkAccessManager: no cache, exact bodies, capped replies, error pages.
#include "online/NetworkWebClient.h"

#include <QFile>
#include <QNetworkReply>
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

} // namespace

NetworkWebClient::NetworkWebClient() {
    // No cache at all: nothing is read from or written to one.
    manager_.setCache(nullptr);
}

NetworkWebClient::~NetworkWebClient() {
    DropReply();
}

WebClientFactory NetworkWebClient::Factory() {
    return [] { return std::unique_ptr<WebClient>(std::make_unique<NetworkWebClient>()); };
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
    busy_ = true;
    QNetworkRequest request{QUrl(QString::fromStdString(url))};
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
    connect(reply_, &QNetworkReply::finished, this, &NetworkWebClient::Finished);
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
    if (!cut_ && reply->error() != QNetworkReply::NoError && !(httpReply && !document_.isEmpty()))
        document_ = FailurePage(location_, reply->errorString());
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

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A self-signed certificate for 127.0.0.1 made with openssl in the test's own folder, and the loopback
// HTTPS server's configuration with it.
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

namespace tavrel::test {

struct SelfSignedCertificate {
    QTemporaryDir Folder;
    QString CertFile = Folder.filePath("cert.pem");
    QString KeyFile = Folder.filePath("key.pem");
    bool Made = false;

    SelfSignedCertificate() {
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-keyout", KeyFile, "-out", CertFile, "-days", "2", "-subj", "/CN=127.0.0.1",
                                  "-addext", "subjectAltName=IP:127.0.0.1"});
        Made = openssl.waitForFinished(30000) && openssl.exitCode() == 0;
    }
    QSslConfiguration ServerConfiguration() const {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        QFile cert(CertFile), key(KeyFile);
        if (cert.open(QIODevice::ReadOnly))
            tls.setLocalCertificate(QSslCertificate(cert.readAll(), QSsl::Pem));
        if (key.open(QIODevice::ReadOnly))
            tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem));
        return tls;
    }
};

} // namespace tavrel::test

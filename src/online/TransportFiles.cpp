// SPDX-License-Identifier: GPL-3.0-or-later
// The private folder and the per-instance reply files of the web transport.
#include "online/TransportFiles.h"

#include "protocol/ReplyLines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tavrel {

namespace {

constexpr const char* FileSuffix = "06E67DE6-2368-438a-B48F-1AE5B719C9E5.txt";

// QTemporaryDir makes the folder with mkdtemp, so it is 0700 and its name cannot be guessed.
QTemporaryDir& PrivateFolder() {
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tavrel-XXXXXX"));
    return folder;
}

} // namespace

std::string TransportFolder() {
    QTemporaryDir& folder = PrivateFolder();
    if (!folder.isValid())
        return {};
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder.path().toStdString();
}

std::string TransportFilePath(const std::string& instanceName) {
    const std::string folder = TransportFolder();
    const std::string name = std::to_string(QCoreApplication::applicationPid()) + instanceName + FileSuffix;
    // Without a private folder the name stays inside a folder that does not exist: nothing is written.
    return (folder.empty() ? std::string("/nonexistent-tavrel-folder") : folder) + "/" + name;
}

bool ReadReplyLines(const std::string& path, std::size_t maxBytes, std::vector<std::string>& lines, bool& cut) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(qint64(maxBytes));
    cut = !file.atEnd();
    lines = protocol::ParseReplyLines(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    return true;
}

} // namespace tavrel

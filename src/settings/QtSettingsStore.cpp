// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store on QSettings: text values, one sync per change, locked read-modify-write.
#include "settings/QtSettingsStore.h"

#include "config/BuildConfig.h"
#include "settings/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavrel {

namespace {

// QSettings takes "<file>.lock" itself inside every sync, and that lock cannot be held across a
// read and the following write; updates therefore hold a second lock of their own, an flock on
// "<file>.update.lock" that the system queues and releases when a process ends.
class UpdateLock {
public:
    explicit UpdateLock(const QSettings& settings) : fd_(OpenLockFile(settings.fileName())) {
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~UpdateLock() {
        if (fd_ >= 0)
            ::close(fd_); // releases the lock
    }
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

private:
    // The lock file beside the store; its folder is made first, as the first run finds none.
    static int OpenLockFile(const QString& storeFile) {
        QDir().mkpath(QFileInfo(storeFile).absolutePath());
        return ::open(QFile::encodeName(storeFile + QStringLiteral(".update.lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    }

    int fd_;
};

} // namespace

QtSettingsStore::QtSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral(TAVREL_SETTINGS_KEY), QStringLiteral(TAVREL_SETTINGS_KEY))) {
}

QtSettingsStore::QtSettingsStore(const QString& fileName)
    : settings_(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {}

std::string QtSettingsStore::ReadSetting(const std::string& name) {
    const QVariant value = settings_->value(QString::fromStdString(name));
    // Only text values are ours; anything else reads as missing.
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return {};
    return value.toString().toStdString();
}

bool QtSettingsStore::WriteSetting(const std::string& name, const std::string& text) {
    const QString key = QString::fromStdString(name);
    const QString value = QString::fromStdString(text);
    const QVariant stored = settings_->value(key);
    if (stored.typeId() == QMetaType::QString && stored.toString() == value)
        return true; // unchanged: nothing to write
    settings_->setValue(key, value);
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

std::string QtSettingsStore::UpdateSetting(const std::string& name,
                                           const std::function<std::string(const std::string&)>& change) {
    const UpdateLock lock(*settings_);
    settings_->sync(); // takes in what other processes have written meanwhile
    const std::string text = change(ReadSetting(name));
    settings_->setValue(QString::fromStdString(name), QString::fromStdString(text));
    settings_->sync();
    return text;
}

std::string QtSettingsStore::CreateGuidString() {
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return NotAvailableId;
    return id.toString(QUuid::WithBraces).toUpper().toStdString();
}

std::vector<std::string> QtSettingsStore::ValueNames(const std::string& group) {
    settings_->beginGroup(QString::fromStdString(group));
    const QStringList keys = settings_->childKeys();
    settings_->endGroup();
    std::vector<std::string> names;
    for (const QString& key : keys)
        names.push_back(key.toStdString());
    return names;
}

} // namespace tavrel

namespace tavrel {

std::unique_ptr<SettingsAccess> OpenUserSettings() {
    return std::make_unique<QtSettingsStore>();
}

} // namespace tavrel

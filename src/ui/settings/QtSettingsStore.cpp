#include "ui/settings/QtSettingsStore.h"

#include "config/BuildConfig.h"

#include <QUuid>

namespace tavrel {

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
    settings_->setValue(QString::fromStdString(name), QString::fromStdString(text));
    settings_->sync();
    return settings_->status() == QSettings::NoError;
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

#pragma once
#include "ui/settings/SettingsAccess.h"

#include <QSettings>
#include <memory>

namespace tavrel {

// The settings store on QSettings (organisation and application "Tavrel"): the user's configuration
// folder on Linux, the registry of the current user on Windows. Every value is text.
class QtSettingsStore final : public SettingsAccess {
public:
    QtSettingsStore();
    // A store in the given file, for tests.
    explicit QtSettingsStore(const QString& fileName);

    std::string ReadSetting(const std::string& name) override;
    bool WriteSetting(const std::string& name, const std::string& text) override;
    std::string CreateGuidString() override;
    std::vector<std::string> ValueNames(const std::string& group) override;

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace tavrel

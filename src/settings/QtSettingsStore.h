// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store on QSettings, shared safely by the window and command-line runs.
#pragma once
#include "settings/SettingsAccess.h"

#include <QSettings>
#include <memory>

namespace tavrel {

// The settings store on QSettings (organisation and application "Tavrel"): the user's configuration
// folder on Linux, the registry of the current user on Windows. Every value is text. A write stores
// and syncs once, and only when the text changes.
class QtSettingsStore final : public SettingsAccess {
public:
    QtSettingsStore();
    // A store in the given file, for tests.
    explicit QtSettingsStore(const QString& fileName);

    std::string ReadSetting(const std::string& name) override;
    bool WriteSetting(const std::string& name, const std::string& text) override;
    std::string CreateGuidString() override;
    std::vector<std::string> ValueNames(const std::string& group) override;
    // Re-reads the store, changes the value and syncs while holding a lock file beside the store, so
    // updates from several processes are applied one after the other.
    std::string UpdateSetting(const std::string& name,
                              const std::function<std::string(const std::string&)>& change) override;

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace tavrel

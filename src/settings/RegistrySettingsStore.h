// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings store in the Windows registry, shared safely by several runs.
#include "settings/SettingsAccess.h"

#include <string>

namespace tavrel {

// Values of the key HKEY_CURRENT_USER\Software\<key>\<key> (the place QSettings uses on Windows for
// organisation and application "<key>"), every one a string (REG_SZ). A name "group/name" is the value
// "name" of the subkey "group"; values of other types read as missing.
class RegistrySettingsStore final : public SettingsAccess {
public:
    RegistrySettingsStore();
    // A store under another key path below HKEY_CURRENT_USER, for tests.
    explicit RegistrySettingsStore(std::string keyPath);

    std::string ReadSetting(const std::string& name) override;
    bool WriteSetting(const std::string& name, const std::string& text) override;
    std::string CreateGuidString() override;
    std::vector<std::string> ValueNames(const std::string& group) override;
    // Reads, changes and writes while holding a named mutex of the key, so updates from several processes
    // are applied one after the other.
    std::string UpdateSetting(const std::string& name,
                              const std::function<std::string(const std::string&)>& change) override;

private:
    std::string keyPath_;
};

} // namespace tavrel

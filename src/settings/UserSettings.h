// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's settings store of this platform.
#include "settings/SettingsAccess.h"

#include <memory>

namespace tavrel {

// QSettings in the user's configuration folder on Linux (tavrel_settings_qt), or the same file without
// Qt (tavrel_settings_ini: IniSettingsStore); the registry key HKEY_CURRENT_USER\Software\<key>\<key> on
// Windows (tavrel_settings_registry). A program links exactly one of them.
std::unique_ptr<SettingsAccess> OpenUserSettings();

} // namespace tavrel

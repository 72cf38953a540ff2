// SPDX-License-Identifier: GPL-3.0-or-later
// The user's settings store of the Qt-free programs on Linux: QSettings' file, read without Qt.
#include "settings/IniSettingsStore.h"
#include "settings/UserSettings.h"

namespace tavrel {

std::unique_ptr<SettingsAccess> OpenUserSettings() {
    return std::make_unique<IniSettingsStore>();
}

} // namespace tavrel

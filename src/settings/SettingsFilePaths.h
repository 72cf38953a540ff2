// SPDX-License-Identifier: GPL-3.0-or-later
// Where QSettings (Qt 6, NativeFormat, UserScope) keeps an application's settings on Linux.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tavrel {

// The file written, then the files read where it lacks a value, in QSettings' order:
// $XDG_CONFIG_HOME (else $HOME/.config)/<org>/<app>.conf, .../<org>.conf, then for each folder of
// $XDG_CONFIG_DIRS (else /etc/xdg) <dir>/<org>/<app>.conf, and for each <dir>/<org>.conf.
struct SettingsFiles {
    std::string Writable;
    std::vector<std::string> Fallbacks;
};

SettingsFiles UserSettingsFiles(const std::string& organisation, const std::string& application);
// QFileInfo::absoluteFilePath: relative paths from the working folder, cleaned as QDir::cleanPath
// cleans them ("//", "/./" and "dir/.." removed by their text, no trailing '/').
std::string AbsoluteCleanPath(std::string_view path);

} // namespace tavrel

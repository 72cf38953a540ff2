// SPDX-License-Identifier: GPL-3.0-or-later
// The settings files from the XDG variables, as QStandardPaths and QSettings find them.
#include "settings/SettingsFilePaths.h"

#include <cstdlib>

#include <unistd.h>

namespace tavrel {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string CleanPath(std::string_view path) {
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string cleaned = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0)
            cleaned += '/';
        cleaned += parts[i];
    }
    return cleaned.empty() ? "." : cleaned;
}

// QDir::homePath: $HOME cleaned, or the root folder.
std::string HomePath() {
    const std::string home = Environment("HOME");
    return home.empty() ? "/" : CleanPath(home);
}

} // namespace

std::string AbsoluteCleanPath(std::string_view path) {
    if (!path.empty() && path.front() == '/')
        return CleanPath(path);
    std::string folder(4096, '\0');
    if (::getcwd(folder.data(), folder.size()) == nullptr)
        return CleanPath(path);
    folder.resize(folder.find('\0'));
    return CleanPath(folder + "/" + std::string(path));
}

SettingsFiles UserSettingsFiles(const std::string& organisation, const std::string& application) {
    std::string configHome = Environment("XDG_CONFIG_HOME");
    if (configHome.empty())
        configHome = HomePath() + "/.config";
    const std::string applicationFile = organisation + "/" + application + ".conf";
    const std::string organisationFile = organisation + ".conf";

    SettingsFiles files;
    files.Writable = AbsoluteCleanPath(configHome + "/" + applicationFile);
    files.Fallbacks.push_back(AbsoluteCleanPath(configHome + "/" + organisationFile));
    // The system folders: empty entries count (as "", so "/<org>/..."), as in Qt 6.4.
    std::vector<std::string> folders;
    const std::string configDirs = Environment("XDG_CONFIG_DIRS");
    if (configDirs.empty()) {
        folders.emplace_back("/etc/xdg");
    } else {
        std::size_t start = 0;
        for (std::size_t colon = configDirs.find(':');; colon = configDirs.find(':', start)) {
            folders.push_back(configDirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
            if (colon == std::string::npos)
                break;
            start = colon + 1;
        }
    }
    for (const std::string& folder : folders)
        files.Fallbacks.push_back(AbsoluteCleanPath(folder + "/" + applicationFile));
    for (const std::string& folder : folders)
        files.Fallbacks.push_back(AbsoluteCleanPath(folder + "/" + organisationFile));
    return files;
}

} // namespace tavrel

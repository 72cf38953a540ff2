// SPDX-License-Identifier: GPL-3.0-or-later
// Checking the --simulate profiles before the run, with the shipped names for the message.
#include "app/cli/SimulateCheck.h"

#include "drivelib/emulator/DriveProfile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace tavrel::cli {

namespace {

// A bare name is looked for as NAME.json in each profile folder; anything else is a path.
std::string WhereLookedFor(const std::string& given, const std::vector<std::string>& profileFolders) {
    const bool bareName = !given.empty() && given.find("..") == std::string::npos && !given.ends_with(".json") &&
                          std::all_of(given.begin(), given.end(), [](unsigned char c) {
                              return std::isalnum(c) || c == '+' || c == '-' || c == '_' || c == '.';
                          });
    if (!bareName) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(given, error);
        return "the file " + (error ? given : absolute.string());
    }
    std::string where;
    for (const std::string& folder : profileFolders)
        where += (where.empty() ? "" : ", ") + folder + "/" + given + ".json";
    return where.empty() ? std::string("no profile folder") : where;
}

} // namespace

std::vector<std::string> ShippedProfileNames(const std::vector<std::string>& profileFolders) {
    std::vector<std::string> names;
    for (const std::string& folder : profileFolders) {
        std::error_code error;
        for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error))
            if (entry->path().extension() == ".json")
                names.push_back(entry->path().stem().string());
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::optional<std::string> SimulateProblem(const std::vector<std::string>& profiles,
                                           const std::vector<std::string>& profileFolders) {
    for (const std::string& given : profiles) {
        const ProfileLoad load = LoadDriveProfile(given, profileFolders);
        if (load.Profile)
            continue;
        std::string message = "--simulate " + given + ": " + load.Error + " (looked for " +
                              WhereLookedFor(given, profileFolders) + "); the shipped profiles are:";
        const std::vector<std::string> names = ShippedProfileNames(profileFolders);
        for (std::size_t i = 0; i < names.size(); ++i)
            message += (i == 0 ? " " : ", ") + names[i];
        if (names.empty())
            message += " (none found)";
        return message + ".";
    }
    return std::nullopt;
}

} // namespace tavrel::cli

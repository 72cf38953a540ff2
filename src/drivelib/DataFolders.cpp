// SPDX-License-Identifier: GPL-3.0-or-later
// The search for the shipped data: beside the installed program, then the build tree's staged copy.
#include "drivelib/DataFolders.h"

#include <filesystem>
#include <system_error>

#ifndef TAVREL_INSTALLED_DATA_RELATIVE
#define TAVREL_INSTALLED_DATA_RELATIVE "../share/tavrel"
#endif

namespace tavrel {

std::string ProgramFolder() {
#if defined(__linux__)
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return self.parent_path().string();
#endif
    return {};
}

std::vector<std::string> DataFolders() {
    std::vector<std::string> folders;
    const std::string program = ProgramFolder();
    if (!program.empty())
        folders.push_back(
            (std::filesystem::path(program) / TAVREL_INSTALLED_DATA_RELATIVE).lexically_normal().string());
#ifdef TAVREL_BUILD_DATA_DIR
    folders.push_back(TAVREL_BUILD_DATA_DIR);
#endif
    return folders;
}

} // namespace tavrel

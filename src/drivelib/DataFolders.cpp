// SPDX-License-Identifier: GPL-3.0-or-later
// The search for the shipped data: beside the installed program, then the build tree's staged copy.
#include "drivelib/DataFolders.h"

#include "drivelib/Platform.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#ifndef TAVREL_INSTALLED_DATA_RELATIVE
#define TAVREL_INSTALLED_DATA_RELATIVE "../share/tavrel"
#endif

namespace tavrel {

std::string ProgramFolder() {
#if defined(_WIN32)
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return Utf8FromPath(std::filesystem::path(path).parent_path());
        }
        if (path.size() >= 32768)
            return {};
        path.resize(path.size() * 2);
    }
#elif defined(__linux__)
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
        folders.push_back(Utf8FromPath((PathFromUtf8(program) / TAVREL_INSTALLED_DATA_RELATIVE).lexically_normal()));
#ifdef TAVREL_BUILD_DATA_DIR
    folders.push_back(TAVREL_BUILD_DATA_DIR);
#endif
    return folders;
}

} // namespace tavrel

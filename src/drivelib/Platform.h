// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few system calls whose names differ between Linux and Windows, behind one name each.
#include <ctime>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace tavrel {

// The local calendar time of `when`; false when it cannot be had.
inline bool LocalTime(std::time_t when, std::tm& local) {
#ifdef _WIN32
    return ::localtime_s(&local, &when) == 0;
#else
    return ::localtime_r(&when, &local) != nullptr;
#endif
}

// A path from UTF-8 text (on Windows the system's code page would garble anything beyond ASCII).
inline std::filesystem::path PathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// A path as UTF-8 text.
inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// This process's id.
inline long ProcessId() {
#ifdef _WIN32
    return long(::_getpid());
#else
    return long(::getpid());
#endif
}

} // namespace tavrel

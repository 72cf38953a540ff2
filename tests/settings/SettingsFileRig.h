// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the settings file tests: whole files in and out, child processes, a pid that is gone.
#pragma once
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace tavrel::test {

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Starts `count` child processes that each run `body` with their number and end with its result
// (0: success); their ids.
inline std::vector<pid_t> StartChildren(int count, const std::function<int(int)>& body) {
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        EXPECT_GE(child, 0);
        if (child == 0)
            std::_Exit(body(i));
        if (child > 0)
            children.push_back(child);
    }
    return children;
}

inline void WaitForChildren(const std::vector<pid_t>& children) {
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    }
}

// The id of a process that ran and has ended (reaped), for lock files left by a dead process.
inline pid_t EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0)
        std::_Exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

} // namespace tavrel::test

// SPDX-License-Identifier: GPL-3.0-or-later
// A folder of the test's own in the temporary folder (mkdtemp), removed with everything in it at the end.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace tavrel::test {

// A new folder with a unique name, so that two runs of the suite at once never share a file. Empty
// path when it could not be made (the test then fails on its first file).
class TempFolder {
public:
    TempFolder() {
        std::error_code error;
#ifdef _WIN32
        // No mkdtemp: a random name, and create_directory fails rather than reuse an existing folder.
        std::random_device random;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
        for (int attempt = 0; !error && attempt < 16 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate = temp / ("tavrel-test-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate, error) && !error)
                path_ = candidate;
        }
#else
        std::string pattern = (std::filesystem::temp_directory_path(error) / "tavrel-test-XXXXXX").string();
        if (!error && ::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
#endif
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const {
        return path_;
    }
    std::filesystem::path operator/(const std::string& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

} // namespace tavrel::test

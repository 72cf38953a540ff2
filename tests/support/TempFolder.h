// SPDX-License-Identifier: GPL-3.0-or-later
// A folder of the test's own in the temporary folder (mkdtemp), removed with everything in it at the end.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tavrel::test {

// A new folder with a unique name, so that two runs of the suite at once never share a file. Empty
// path when it could not be made (the test then fails on its first file).
class TempFolder {
public:
    TempFolder() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "tavrel-test-XXXXXX").string();
        if (!error && ::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace tavrel::test

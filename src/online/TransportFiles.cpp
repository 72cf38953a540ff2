// SPDX-License-Identifier: GPL-3.0-or-later
// The private folder and the per-instance reply files of the web transport.
#include "online/TransportFiles.h"

#include "drivelib/Platform.h"
#include "protocol/ReplyLines.h"

#include <fstream>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <cstdlib>
#endif

namespace tavrel {

namespace {

constexpr const char* FileSuffix = "06E67DE6-2368-438a-B48F-1AE5B719C9E5.txt";

// The folder, made once per process, removed with its contents when the process ends.
class PrivateFolder {
public:
    PrivateFolder() {
        std::error_code error;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
        if (error)
            return;
#ifdef _WIN32
        // A name that cannot be guessed; create_directory fails rather than reuse an existing folder. The
        // user's own temporary folder is private to the user already.
        std::random_device random;
        for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate =
                temp / ("tavrel-" + std::to_string(random()) + "-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate, error) && !error)
                path_ = candidate;
        }
#else
        // mkdtemp makes the folder with mode 0700 and a name that cannot be guessed.
        std::string pattern = Utf8FromPath(temp / "tavrel-XXXXXX");
        if (::mkdtemp(pattern.data()))
            path_ = PathFromUtf8(pattern);
#endif
    }
    ~PrivateFolder() {
        std::error_code error;
        if (!path_.empty())
            std::filesystem::remove_all(path_, error);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::filesystem::path& Path() const {
        return path_;
    }

private:
    std::filesystem::path path_;
};

} // namespace

std::string TransportFolder() {
    static PrivateFolder folder;
    return folder.Path().empty() ? std::string() : Utf8FromPath(folder.Path());
}

std::string TransportFilePath(const std::string& instanceName) {
    const std::string folder = TransportFolder();
    const std::string name = std::to_string(ProcessId()) + instanceName + FileSuffix;
    // Without a private folder the name stays inside a folder that does not exist: nothing is written.
    return (folder.empty() ? std::string("/nonexistent-tavrel-folder") : folder) + "/" + name;
}

bool ReadReplyLines(const std::string& path, std::size_t maxBytes, std::vector<std::string>& lines, bool& cut) {
    std::ifstream file(PathFromUtf8(path), std::ios::binary);
    if (!file)
        return false;
    std::string bytes(maxBytes, '\0');
    file.read(bytes.data(), std::streamsize(maxBytes));
    bytes.resize(std::size_t(file.gcount()));
    cut = file.peek() != std::ifstream::traits_type::eof();
    lines = protocol::ParseReplyLines(bytes);
    return true;
}

} // namespace tavrel

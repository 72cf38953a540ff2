// SPDX-License-Identifier: GPL-3.0-or-later
// Bounded reads of the settings file and its atomic replacement (mkstemp, fdatasync, rename).
#include "settings/SettingsFileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrel {

namespace {

FileVersion VersionOf(const struct stat& status) {
    FileVersion version;
    version.Exists = true;
    version.Device = status.st_dev;
    version.Inode = status.st_ino;
    version.Size = status.st_size;
    version.ModifiedNs = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    version.ChangedNs = static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return version;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of symbolic links ends at (at most 40 links, as the kernel allows); `path` itself
// when it is no link.
std::string FollowLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::string target(static_cast<std::size_t>(4096), '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
            return path;
        target.resize(static_cast<std::size_t>(length));
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
    return path;
}

// The process's umask, read without changing it (umask(2) would race with other threads).
mode_t CurrentUmask() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 077;
    char text[4096];
    const ssize_t length = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (length <= 0)
        return 077;
    text[length] = '\0';
    const char* line = std::strstr(text, "\nUmask:");
    if (line == nullptr)
        return 077;
    return static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8) & 0777);
}

} // namespace

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

FileVersion CurrentVersion(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return VersionOf(status);
}

FileRead ReadSettingsFile(const std::string& path, std::size_t limit) {
    FileRead read;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        read.Status = (errno == ENOENT || errno == ENOTDIR) ? FileReadStatus::Missing : FileReadStatus::Unreadable;
        return read;
    }
    struct stat status {};
    read.Status = FileReadStatus::Unreadable;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) <= limit) {
        read.Version = VersionOf(status);
        // Room for the size fstat gave and one byte more, which tells a file that grew since; it grows
        // with the file up to one byte over the limit.
        read.Text.resize(static_cast<std::size_t>(status.st_size) + 1);
        std::size_t got = 0;
        bool failed = false;
        for (;;) {
            if (got == read.Text.size()) {
                if (read.Text.size() > limit)
                    break;
                read.Text.resize(std::min(limit + 1, read.Text.size() * 2));
            }
            const ssize_t length = ::read(fd, read.Text.data() + got, read.Text.size() - got);
            if (length < 0 && errno == EINTR)
                continue;
            if (length < 0)
                failed = true;
            if (length <= 0)
                break;
            got += static_cast<std::size_t>(length);
        }
        read.Text.resize(got);
        if (!failed && got <= limit)
            read.Status = FileReadStatus::Read;
        else
            read.Text.clear();
    }
    ::close(fd);
    return read;
}

FileVersion ReplaceFile(const std::string& path, const std::string& text) {
    const std::string target = FollowLinks(path);
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return {};
    struct stat existing {};
    const mode_t mode =
        ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : ((0666 & ~CurrentUmask()) | 0600);
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fdatasync(fd) == 0;
    // QSettings notices another writer's file by its size and its time in milliseconds, so every file
    // written here is at least 1 ms younger than the one it replaces (two writes within a millisecond
    // would otherwise look alike to a QSettings that saw the first).
    struct stat replacement {};
    const auto milliseconds = [](const struct timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
    };
    if (ok && existing.st_mode != 0 && ::fstat(fd, &replacement) == 0 &&
        milliseconds(replacement.st_mtim) <= milliseconds(existing.st_mtim)) {
        const std::int64_t later = milliseconds(existing.st_mtim) + 1;
        const struct timespec times[2] = {{0, UTIME_OMIT},
                                          {static_cast<time_t>(later / 1000), (later % 1000) * 1000000}};
        ok = ::futimens(fd, times) == 0;
    }
    ::close(fd);
    if (!ok || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return {};
    }
    // The rename changes the inode's change time; the version is read back once.
    return CurrentVersion(path);
}

bool MakeFolderOf(const std::string& path) {
    const std::string folder = FolderOf(path);
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0)
        return S_ISDIR(status.st_mode);
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace tavrel

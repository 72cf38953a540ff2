// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the settings file within a size bound, and replacing it atomically.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavrel {

// Settings files are a few kilobytes; a larger one is not read (and so never rewritten shorter).
constexpr std::size_t SettingsFileLimit = 4u << 20;

// What identifies one version of a file: a change of any part means the file was rewritten.
struct FileVersion {
    bool Exists = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::int64_t ChangedNs = 0;
    bool operator==(const FileVersion&) const = default;
};

enum class FileReadStatus {
    Missing,    // no file (or no folder): no values, and a write creates it
    Read,       // the text was read
    Unreadable, // no permission, not a regular file, larger than SettingsFileLimit, a read error
};

struct FileRead {
    FileReadStatus Status = FileReadStatus::Missing;
    std::string Text;
    FileVersion Version;
};

FileVersion CurrentVersion(const std::string& path);
// The whole file, if it is a regular file of at most `limit` bytes; a FIFO or device is never waited on.
FileRead ReadSettingsFile(const std::string& path, std::size_t limit = SettingsFileLimit);
// Writes `text` into a temporary file beside `path` (mkstemp), syncs its data once, gives it the mode of
// the file it replaces (a new file: 0666 less the umask) and a modification time at least 1 ms after
// that file's, and renames it over `path`; a symbolic link is followed to the file it names, as QSaveFile
// does. The version of the new file, or !Exists on failure.
FileVersion ReplaceFile(const std::string& path, const std::string& text);
// Makes the folder of `path` and its parents (0777 less the umask); true when it exists afterwards.
bool MakeFolderOf(const std::string& path);
// Writes all of the text to the open file, going on after interruptions; false on a failed write.
bool WriteAll(int fd, const std::string& text);

} // namespace tavrel

// SPDX-License-Identifier: GPL-3.0-or-later
// The locks beside the settings file: QLockFile's "<file>.lock" and the update flock "<file>.update.lock".
#pragma once
#include <chrono>
#include <string>

namespace tavrel {

// "<file>.lock" as QLockFile (Qt 6) makes it, so that a QSettings sync in another process and this
// store exclude each other: the file is created with O_EXCL (0666 less the umask), held with an flock
// for as long as it exists, and holds "pid\napp name\nhost name\nmachine id\nboot id\n". Releasing
// closes and removes it. A lock left by a process that is gone (another boot, a pid that no longer
// runs or runs another program, or a file older than 30 s that nobody holds) is removed the way
// QLockFile removes it: under "<lock>.rmlock", and only when its flock can be taken.
class SettingsFileLock {
public:
    explicit SettingsFileLock(std::string lockFile);
    ~SettingsFileLock();
    SettingsFileLock(const SettingsFileLock&) = delete;
    SettingsFileLock& operator=(const SettingsFileLock&) = delete;

    // Takes the lock, waiting while a live process holds it, at most `patience`. False when it could not
    // be made (no permission, no folder) or the wait ran out.
    bool Acquire(std::chrono::milliseconds patience);
    void Release();
    bool Held() const { return fd_ >= 0; }

    // The text QLockFile writes into its file for this process.
    static std::string OwnerText();
    // QLockFile's test: the file's owner is gone, or it is older than `staleAge`.
    static bool LooksStale(const std::string& lockFile, std::chrono::milliseconds staleAge);

private:
    enum class Attempt { Taken, HeldByOther, Failed };
    Attempt TryCreate();
    // Removes a stale lock under its ".rmlock" (at most `depth` levels of those); true when removed.
    static bool RemoveStale(const std::string& lockFile, int depth);

    std::string path_;
    int fd_ = -1;
};

// The flock on "<file>.update.lock" that updates (read, change, write) hold from the read to the
// write, the same lock QtSettingsStore takes; the system releases it when the process ends. Without a
// lock file (no folder, no permission) the update goes on unlocked, as in QtSettingsStore.
class UpdateFileLock {
public:
    explicit UpdateFileLock(const std::string& settingsFile);
    ~UpdateFileLock();
    UpdateFileLock(const UpdateFileLock&) = delete;
    UpdateFileLock& operator=(const UpdateFileLock&) = delete;

private:
    int fd_;
};

} // namespace tavrel

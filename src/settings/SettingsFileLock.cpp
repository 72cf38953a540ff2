// SPDX-License-Identifier: GPL-3.0-or-later
// QLockFile's protocol on Linux, and the update flock beside the settings file.
#include "settings/SettingsFileLock.h"

#include "settings/SettingsFileIo.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrel {

namespace {

constexpr std::chrono::milliseconds QLockFileStaleAge{30000}; // QLockFile's default stale lock time
constexpr std::size_t OwnerTextLimit = 4096;                  // a lock file is a few lines

// Up to `limit` bytes of a small system file, or empty.
std::string ReadSmallFile(const char* path, std::size_t limit) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string text(limit, '\0');
    ssize_t got = 0;
    do
        got = ::read(fd, text.data(), limit);
    while (got < 0 && errno == EINTR);
    ::close(fd);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

// QSysInfo::machineUniqueId: the first 32 bytes of the D-Bus machine id (the systemd one is the same).
std::string MachineId() {
    for (const char* path : {"/var/lib/dbus/machine-id", "/usr/local/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        std::string id = ReadSmallFile(path, 32);
        if (!id.empty())
            return id;
    }
    return {};
}

// QSysInfo::bootUniqueId: the kernel's 36-character boot id.
std::string BootId() {
    const std::string id = ReadSmallFile("/proc/sys/kernel/random/boot_id", 36);
    return id.size() == 36 ? id : std::string();
}

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

// The file name of the program a process runs ("/proc/<pid>/exe" without " (deleted)"); "/ERROR/"
// when the link cannot be read (the process is gone), as QLockFile answers.
std::string ProgramNameOf(long long pid) {
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    char target[4096];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    if (length <= 0)
        return "/ERROR/";
    std::string path(target, static_cast<std::size_t>(length));
    static constexpr std::string_view Deleted = " (deleted)";
    if (path.size() >= Deleted.size() && path.compare(path.size() - Deleted.size(), Deleted.size(), Deleted) == 0)
        path.resize(path.size() - Deleted.size());
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct LockOwner {
    long long Pid = 0;
    std::string ProgramName;
    std::string HostName;
    std::string MachineId;
    std::string BootId;
};

// The owner lines of a lock file; false when the first line is no positive number.
bool ReadLockOwner(const std::string& lockFile, LockOwner& owner) {
    const std::string text = ReadSmallFile(lockFile.c_str(), OwnerTextLimit);
    std::string lines[5];
    std::size_t start = 0;
    for (std::string& line : lines) {
        if (start >= text.size())
            break;
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size(); // QIODevice::readLine keeps the last byte, chop(1) drops it
        line = text.substr(start, end - start);
        if (end == text.size() && !line.empty() && text.back() != '\n')
            line.pop_back();
        start = end + 1;
    }
    if (lines[0].empty() || lines[0].size() > 19)
        return false;
    long long pid = 0;
    for (std::size_t i = 0; i < lines[0].size(); ++i) {
        const char ch = lines[0][i];
        if ((ch == '+' || ch == '-') && i == 0)
            continue;
        if (ch < '0' || ch > '9')
            return false;
        pid = pid * 10 + (ch - '0');
    }
    if (lines[0][0] == '-' || pid <= 0)
        return false;
    owner = {pid, lines[1], lines[2], lines[3], lines[4]};
    return true;
}

bool ProcessRuns(long long pid, const std::string& programName) {
    if (pid > 0x7FFFFFFF || (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH))
        return false;
    const std::string running = ProgramNameOf(pid);
    return running.empty() || running == programName;
}

} // namespace

SettingsFileLock::SettingsFileLock(std::string lockFile) : path_(std::move(lockFile)) {}

SettingsFileLock::~SettingsFileLock() {
    Release();
}

std::string SettingsFileLock::OwnerText() {
    // Made once per process; a forked child makes its own (its pid differs).
    static std::mutex guard;
    static pid_t madeFor = 0;
    static std::string text;
    const std::lock_guard<std::mutex> lock(guard);
    const pid_t pid = ::getpid();
    if (madeFor != pid) {
        text = std::to_string(pid) + "\n" + ProgramNameOf(pid) + "\n" + HostName() + "\n" + MachineId() + "\n" +
               BootId() + "\n";
        madeFor = pid;
    }
    return text;
}

SettingsFileLock::Attempt SettingsFileLock::TryCreate() {
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? Attempt::HeldByOther : Attempt::Failed;
    // Held for as long as the file exists, so that no one removes it as stale meanwhile.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // QLockFile also syncs these bytes; other processes read them from the page cache, and after a
    // crash of the machine the boot id or the file's age marks the lock stale, so the one sync of a
    // write stays the settings file's.
    if (!WriteAll(fd, OwnerText())) {
        ::close(fd);
        ::unlink(path_.c_str());
        return Attempt::Failed;
    }
    fd_ = fd;
    return Attempt::Taken;
}

bool SettingsFileLock::Acquire(std::chrono::milliseconds patience) {
    if (Held())
        return true;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        switch (TryCreate()) {
        case Attempt::Taken:
            return true;
        case Attempt::Failed:
            return false;
        case Attempt::HeldByOther:
            if (LooksStale(path_, QLockFileStaleAge) && RemoveStale(path_, 0))
                continue;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // A QSettings sync holds the lock for a few milliseconds: short pauses, growing to 50 ms.
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

void SettingsFileLock::Release() {
    if (!Held())
        return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(path_.c_str());
}

bool SettingsFileLock::LooksStale(const std::string& lockFile, std::chrono::milliseconds staleAge) {
    LockOwner owner;
    if (ReadLockOwner(lockFile, owner)) {
        bool sameHost = owner.HostName.empty() || owner.HostName == HostName();
        if (!owner.MachineId.empty()) {
            const std::string ours = MachineId();
            if (!ours.empty())
                sameHost = ours == owner.MachineId;
        }
        if (sameHost) {
            if (!owner.BootId.empty() && owner.BootId != BootId())
                return true; // made before this boot
            if (!ProcessRuns(owner.Pid, owner.ProgramName))
                return true;
        }
    }
    struct stat status {};
    if (::stat(lockFile.c_str(), &status) != 0)
        return false; // gone: the next attempt takes it
    const auto modified =
        std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto age = std::chrono::abs(std::chrono::duration_cast<std::chrono::milliseconds>(now - modified));
    return staleAge.count() > 0 && age > staleAge;
}

bool SettingsFileLock::RemoveStale(const std::string& lockFile, int depth) {
    // Two processes must not both remove it (the second would remove the first one's new lock).
    SettingsFileLock removal(lockFile + ".rmlock");
    Attempt attempt = removal.TryCreate();
    if (attempt == Attempt::HeldByOther && depth < 2 && LooksStale(removal.path_, QLockFileStaleAge) &&
        RemoveStale(removal.path_, depth + 1))
        attempt = removal.TryCreate();
    if (attempt != Attempt::Taken || !LooksStale(lockFile, QLockFileStaleAge))
        return false;
    const int fd = ::open(lockFile.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A live owner holds the flock: then the lock is not removed, whatever its age.
    const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(lockFile.c_str()) == 0;
    ::close(fd);
    return removed;
}

UpdateFileLock::UpdateFileLock(const std::string& settingsFile) : fd_(-1) {
    MakeFolderOf(settingsFile);
    fd_ = ::open((settingsFile + ".update.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0)
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
}

UpdateFileLock::~UpdateFileLock() {
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

} // namespace tavrel

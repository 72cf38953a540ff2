// The single-instance lock: an flock on a file in the user's runtime folder.
#include "app/gui/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavrel {

SingleInstance::SingleInstance(const QString& lockName) {
    // The runtime folder (XDG_RUNTIME_DIR) is the user's own; without one, a folder of the user's in
    // the cache location, never a shared temporary folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(folder);
    path_ = QDir(folder).filePath(lockName);
    fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        acquired_ = true; // no lock can be made: run rather than refuse
        return;
    }
    acquired_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace tavrel

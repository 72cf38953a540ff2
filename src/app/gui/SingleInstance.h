// The single-instance lock that refuses a second running program.
#pragma once
#include <QString>

namespace tavrel {

// Keeps a second Tavrel from starting: an exclusive lock on a file in the user's runtime folder. The
// kernel drops the lock when the process ends, so a crashed instance leaves nothing stale.
class SingleInstance {
public:
    explicit SingleInstance(const QString& lockName = QStringLiteral("tavrel.lock"));
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process holds the lock; false when another instance does.
    bool Acquired() const { return acquired_; }
    QString LockPath() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
    bool acquired_ = false;
};

} // namespace tavrel

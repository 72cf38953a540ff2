// The real kernel calls of the SG_IO back-end.
#include "drivelib/backends/SgIoSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrel {
namespace {

class Kernel final : public SgIoSystem {
public:
    int Open(const std::string& path, int flags) override {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        error_ = fd < 0 ? errno : 0;
        return fd;
    }
    void Close(int fd) override { ::close(fd); }
    int Ioctl(int fd, unsigned long request, void* argument) override {
        int result = 0;
        do {
            result = ::ioctl(fd, request, argument);
        } while (result < 0 && errno == EINTR);
        error_ = result < 0 ? errno : 0;
        return result;
    }
    int LastError() const override { return error_; }
    bool Exists(const std::string& path) const override {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0;
    }
    unsigned FileMode(int fd) const override {
        struct stat info {};
        return ::fstat(fd, &info) == 0 ? unsigned(info.st_mode) : 0u;
    }

private:
    int error_ = 0;
};

} // namespace

SgIoSystem& KernelSgIoSystem() {
    static Kernel kernel;
    return kernel;
}

} // namespace tavrel

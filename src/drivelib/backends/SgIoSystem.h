// The kernel calls of the SG_IO back-end, behind a seam for tests.
#pragma once
#include <string>

namespace tavrel {

// The kernel calls of the Linux pass-through, behind a seam so that tests can stand in for the kernel.
class SgIoSystem {
public:
    virtual ~SgIoSystem() = default;
    // open(2); -1 on failure with the error in LastError().
    virtual int Open(const std::string& path, int flags) = 0;
    virtual void Close(int fd) = 0;
    // ioctl(2); -1 on failure with the error in LastError().
    virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual int LastError() const = 0;
    virtual bool Exists(const std::string& path) const = 0;
    // fstat(2)'s st_mode of an open node; 0 when it cannot be told.
    virtual unsigned FileMode(int fd) const = 0;
};

// The real kernel.
SgIoSystem& KernelSgIoSystem();

} // namespace tavrel

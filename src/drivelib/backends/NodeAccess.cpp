// Access checks and owning group of device nodes.
#include "drivelib/backends/NodeAccess.h"

#if defined(__linux__)
#include <grp.h>
#include <sys/stat.h>
#endif

namespace tavrel {

std::string OwningGroup(const std::string& path) {
#if defined(__linux__)
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    if (const struct group* owner = ::getgrgid(info.st_gid))
        return owner->gr_name;
#else
    (void)path;
#endif
    return {};
}

} // namespace tavrel

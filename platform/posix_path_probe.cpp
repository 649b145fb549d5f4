#include <sys/stat.h>

#include "platform/open_budget.h"
#include "platform/path_probe.h"
#include "platform/posix_long_path.h"

namespace kelvane {

PathProbe ProbePath(const std::string& path, std::size_t /*listedFrom*/) {
    PathProbe probe;
    struct stat status {};
    if (const int error = StatAnyPath(path, status); error != 0) {
        probe.m_nError = error;
        probe.m_bShortage = IsResourceShortage(error);
        return probe;
    }
    probe.m_kind = S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::File;
    probe.m_bRegular = S_ISREG(status.st_mode);
    // A folder's ".." in each sub-folder links to it; file systems that keep no such count
    // give 1 whatever it holds.
    probe.m_bNoSubfolders = S_ISDIR(status.st_mode) && status.st_nlink == 2;
    return probe;
}

std::size_t FindLastSeparator(std::string_view path, NameEncoding encoding) {
    return FindLastChar(path, '/', encoding);
}

}  // namespace kelvane

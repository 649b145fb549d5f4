#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/path_probe.h"

namespace kelvane {

PathProbe ProbePath(const std::string& path) {
    PathProbe probe;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        // The usual message keeps its fixed English text whatever the locale.
        const int error = errno;
        probe.m_strError = error == ENOENT ? "No such file or directory" : std::strerror(error);
        return probe;
    }
    probe.m_kind = S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::File;
    return probe;
}

std::size_t FindLastSeparator(std::string_view path, NameEncoding encoding) {
    return FindLastChar(path, '/', encoding);
}

}  // namespace kelvane

#include "platform/posix_long_path.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>

namespace kelvane {

namespace {

#ifdef O_PATH
// The folders on the way need only be searched, not read.
constexpr int kWalkFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kWalkFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// A folder descriptor that closes itself; AT_FDCWD is never closed.
class WalkFd {
  public:
    WalkFd() = default;
    WalkFd(const WalkFd&) = delete;
    WalkFd& operator=(const WalkFd&) = delete;
    ~WalkFd() { Reset(AT_FDCWD); }
    void Reset(int fd) {
        if (m_fd >= 0) {
            const int error = errno;
            ::close(m_fd);
            errno = error;  // the caller reports why the walk stopped, not the close
        }
        m_fd = fd;
    }
    int Get() const { return m_fd; }

  private:
    int m_fd = AT_FDCWD;
};

// Leaves `folder` on the folder that holds the path's last name and returns where that
// name starts; npos (errno set) when the walk fails. A path ending in separators names the
// folder itself, opened as ".".
std::size_t WalkToLastName(const std::string& path, WalkFd& folder) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') {
        --end;
    }
    const std::size_t slash = path.rfind('/', end - 1);
    std::size_t pos = 0;
    if (path[0] == '/') {
        const int root = OpenAtRetrying(AT_FDCWD, "/", kWalkFlags);
        if (root < 0) {
            return std::string::npos;
        }
        folder.Reset(root);
        pos = 1;
    }
    const std::size_t stop = slash == std::string::npos ? 0 : slash;
    while (pos < stop) {
        std::size_t runEnd = stop;
        if (runEnd - pos >= PATH_MAX) {
            runEnd = path.rfind('/', pos + PATH_MAX - 1);
            if (runEnd == std::string::npos || runEnd <= pos) {
                errno = ENAMETOOLONG;  // one name longer than any path: it exists nowhere
                return std::string::npos;
            }
        }
        const std::string run = path.substr(pos, runEnd - pos);
        const int next = OpenAtRetrying(folder.Get(), run.c_str(), kWalkFlags);
        if (next < 0) {
            return std::string::npos;
        }
        folder.Reset(next);
        pos = runEnd + 1;
        while (pos < stop && path[pos] == '/') {
            ++pos;
        }
    }
    return slash == std::string::npos ? 0 : slash + 1;
}

// The last name of `path` as WalkToLastName left it, "." when the path ends in separators.
std::string LastName(const std::string& path, std::size_t start) {
    std::size_t end = path.size();
    while (end > start && path[end - 1] == '/') {
        --end;
    }
    return end == start ? std::string(".") : path.substr(start, end - start);
}

}  // namespace

int OpenAtRetrying(int folderFd, const char* name, int flags) {
    int fd = -1;
    do {
        fd = ::openat(folderFd, name, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int OpenAnyPath(const std::string& path, int flags) {
    if (path.size() < PATH_MAX) {
        return OpenAtRetrying(AT_FDCWD, path.c_str(), flags);
    }
    WalkFd folder;
    const std::size_t start = WalkToLastName(path, folder);
    if (start == std::string::npos) {
        return -1;
    }
    const std::string name = LastName(path, start);
    if (name.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return OpenAtRetrying(folder.Get(), name.c_str(), flags);
}

int StatAnyPath(const std::string& path, struct stat& status) {
    if (path.size() < PATH_MAX) {
        int result = 0;
        do {
            result = ::stat(path.c_str(), &status);
        } while (result != 0 && errno == EINTR);
        return result == 0 ? 0 : errno;
    }
    WalkFd folder;
    const std::size_t start = WalkToLastName(path, folder);
    if (start == std::string::npos) {
        return errno;
    }
    const std::string name = LastName(path, start);
    if (name.size() >= PATH_MAX) {
        return ENAMETOOLONG;
    }
    int result = 0;
    do {
        result = ::fstatat(folder.Get(), name.c_str(), &status, 0);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

}  // namespace kelvane

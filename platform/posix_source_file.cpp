#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/source_file.h"

namespace kelvane {
namespace {

class FdSource final : public ByteSource {
  public:
    explicit FdSource(int fd) : m_fd(fd) {}
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;
    ~FdSource() override { ::close(m_fd); }

    std::int64_t Read(char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, size);
            if (got >= 0) {
                return static_cast<std::int64_t>(got);
            }
            if (errno != EINTR) {
                return -1;
            }
        }
    }

  private:
    int m_fd;
};

#ifdef O_PATH
constexpr int kWalkFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kWalkFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// A folder descriptor that closes itself; AT_FDCWD is never closed.
class DirFd {
  public:
    explicit DirFd(int fd) : m_fd(fd) {}
    DirFd(const DirFd&) = delete;
    DirFd& operator=(const DirFd&) = delete;
    ~DirFd() { Reset(AT_FDCWD); }
    void Reset(int fd) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }
    int Get() const { return m_fd; }

  private:
    int m_fd;
};

// Walks the folders of a path longer than the system's limit a run of names at a time,
// leaving `dir` on the folder that holds the last name, which is returned.
bool OpenParentOfLongPath(const std::string& path, DirFd& dir, std::string& leaf) {
    const std::size_t slash = path.find_last_of('/');
    leaf = path.substr(slash + 1);
    if (leaf.empty() || leaf.size() >= PATH_MAX) {
        return false;
    }
    std::size_t pos = 0;
    if (path[0] == '/') {
        dir.Reset(::open("/", kWalkFlags));
        pos = 1;
    }
    while (pos < slash) {
        std::size_t end = slash;
        if (end - pos >= PATH_MAX) {
            end = path.rfind('/', pos + PATH_MAX - 1);
            if (end == std::string::npos || end <= pos) {
                return false;  // a single name longer than the limit exists nowhere
            }
        }
        const std::string run = path.substr(pos, end - pos);
        const int next = ::openat(dir.Get(), run.c_str(), kWalkFlags);
        if (next < 0) {
            return false;
        }
        dir.Reset(next);
        pos = end + 1;
    }
    return dir.Get() >= 0;
}

}  // namespace

std::unique_ptr<ByteSource> OpenSourceFile(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return nullptr;
    }
    DirFd dir(AT_FDCWD);
    std::string leaf;
    const char* name = path.c_str();
    if (path.size() >= PATH_MAX) {
        if (!OpenParentOfLongPath(path, dir, leaf)) {
            return nullptr;
        }
        name = leaf.c_str();
    }
    // Only regular files are opened: opening a FIFO would block, and a device may act on
    // being opened. The check after opening catches a file swapped in between.
    struct stat st;
    if (::fstatat(dir.Get(), name, &st, 0) != 0 || !S_ISREG(st.st_mode)) {
        return nullptr;
    }
    const int fd = ::openat(dir.Get(), name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FdSource>(fd);
}

}  // namespace kelvane

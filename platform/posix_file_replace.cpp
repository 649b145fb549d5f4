#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/file_replace.h"

namespace kelvane {
namespace {

// A name longer than this is cut in the temporary's name, which must stay within NAME_MAX.
constexpr std::size_t kMaxNameInTemporary = 200;
// Names taken by others (or left by a crash) are passed over; this many in a row is no chance.
constexpr int kMaxNameTries = 100;

struct Fd {
    int m_nFd = -1;
    Fd() = default;
    explicit Fd(int fd) : m_nFd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (m_nFd >= 0) {
            ::close(m_nFd);
        }
    }
};

// The folder part and the last name of `path`; the name is empty when `path` ends in '/'.
// No byte of a multibyte character in any encoding here is a '/'.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
        return;
    }
    folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    name = path.substr(slash + 1);
}

// A name beside `name` that no one is likely to hold: the process, a clock and a count.
std::string TemporaryName(const std::string& name) {
    static std::atomic<std::uint64_t> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::uint64_t mix =
        (static_cast<std::uint64_t>(::getpid()) << 40) ^ static_cast<std::uint64_t>(now.tv_nsec) ^
        (static_cast<std::uint64_t>(now.tv_sec) << 20) ^ (counter++ * 0x9E3779B97F4A7C15U);
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx.tmp",
                  static_cast<unsigned long long>(mix & 0xFFFFFFFFFFFFULL));
    std::string temp(1, '.');
    temp.append(name, 0, kMaxNameInTemporary).append(suffix);
    return temp;
}

// The folder to make the new file in and rename it within.
int OpenFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
    // A folder one may write in but not list takes the file all the same; only its flush to
    // the disk, which is a courtesy, is lost.
    if (fd < 0 && errno == EACCES) {
        return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
#endif
    return fd;
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Fills the new file `fd` and takes it to the disk, with the owner and permissions of
// `replaced` when there is one; the file is left for the caller to rename or remove.
int WriteTemporary(int fd, std::string_view bytes, const struct stat* replaced) {
    if (replaced != nullptr) {
        // The owner goes first, for changing it clears the set-id bits. Another owner is only
        // given where the process may (root, say); elsewhere the new file stays ours.
        [[maybe_unused]] const bool owned = ::fchown(fd, replaced->st_uid, replaced->st_gid) == 0;
        if (::fchmod(fd, replaced->st_mode & 07777) != 0) {
            return errno;
        }
    }
    if (const int error = WriteAll(fd, bytes); error != 0) {
        return error;
    }
    return ::fsync(fd) != 0 ? errno : 0;
}

// The file `path` stands for: a link's target (the link stays, and it is the file it names
// that is replaced, beside itself), else the path itself. 0, or the error.
int ResolveTarget(const std::string& path, std::string& target) {
    target = path;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                               &std::free);
        if (real == nullptr) {
            return errno;
        }
        target = real.get();
    }
    return 0;
}

// Makes the new file beside `name` in `folderFd`; its descriptor, or -1 with errno.
int CreateTemporary(int folderFd, const std::string& name, std::string& temp) {
    for (int tries = 1;; ++tries) {
        temp = TemporaryName(name);
        // O_EXCL: a name someone else holds, a link among them, is never opened.
        const int fd =
            ::openat(folderFd, temp.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0 || (errno != EEXIST && errno != EINTR) || tries == kMaxNameTries) {
            return fd;
        }
    }
}

}  // namespace

int ReplaceFileWhole(const std::string& path, std::string_view bytes) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return EINVAL;
    }
    std::string target;
    if (const int error = ResolveTarget(path, target); error != 0) {
        return error;
    }
    std::string folder;
    std::string name;
    SplitPath(target, folder, name);
    if (name.empty() || name == "." || name == "..") {
        return EISDIR;
    }
    const Fd folderFd(OpenFolder(folder));
    if (folderFd.m_nFd < 0) {
        return errno;
    }
    struct stat status {};
    bool replacing = false;
    if (::fstatat(folderFd.m_nFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(status.st_mode)) {
            return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        }
        replacing = true;
    } else if (errno != ENOENT) {
        return errno;
    }
    std::string temp;
    const int fd = CreateTemporary(folderFd.m_nFd, name, temp);
    if (fd < 0) {
        return errno;
    }
    int error = WriteTemporary(fd, bytes, replacing ? &status : nullptr);
    // A close that fails may be the first word of a write that did not reach the disk.
    if (::close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error == 0 && ::renameat(folderFd.m_nFd, temp.c_str(), folderFd.m_nFd, name.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlinkat(folderFd.m_nFd, temp.c_str(), 0);
        return error;
    }
    // The rename itself reaches the disk with the folder; the file is in place either way.
    (void)::fsync(folderFd.m_nFd);
    return 0;
}

}  // namespace kelvane

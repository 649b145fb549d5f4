#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/open_budget.h"
#include "platform/posix_long_path.h"
#include "platform/source_file.h"

namespace kelvane {
namespace {

// Reads through a descriptor of the open-file budget, released when the source goes.
// m_nSize is the size fstat gave at opening: a read that comes back short exactly there has
// met the end, so the read that would only say so is spared. A file that grew meanwhile
// reads past m_nSize and is then read on until a read gives nothing. Reads at an offset leave
// the stream's position alone.
class FdSource final : public ByteSource, public PositionalSource {
  public:
    FdSource(int fd, std::int64_t size) : m_fd(fd), m_nSize(size) {}
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;
    ~FdSource() override {
        ::close(m_fd);
        OpenBudget::Shared().Release();
    }

    std::int64_t Read(char* buffer, std::size_t size) override {
        if (m_bEnd) {
            return 0;
        }
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, size);
            if (got >= 0) {
                m_nRead += got;
                m_bEnd = static_cast<std::size_t>(got) < size && m_nRead == m_nSize;
                return static_cast<std::int64_t>(got);
            }
            if (errno != EINTR) {
                return -1;
            }
        }
    }

    std::int64_t ReadAt(std::int64_t offset, char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::pread(m_fd, buffer, size, static_cast<off_t>(offset));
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
    std::int64_t m_nSize;
    std::int64_t m_nRead = 0;
    bool m_bEnd = false;
};

constexpr int kFileFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// One try at opening `name` in the folder `folderFd` (AT_FDCWD: `name` is the whole path, of
// any length): the descriptor, -1 with errno when it failed, or -2 when the entry is there but
// no regular file (errno untouched).
int TryOpen(int folderFd, const std::string& name, bool knownRegular) {
    if (!knownRegular) {
        // Only regular files are opened: a device may act on being opened.
        struct stat st;
        int error = 0;
        if (folderFd == AT_FDCWD) {
            error = StatAnyPath(name, st);
        } else if (::fstatat(folderFd, name.c_str(), &st, 0) != 0) {
            error = errno;
        }
        if (error != 0) {
            errno = error;
            return -1;
        }
        if (!S_ISREG(st.st_mode)) {
            return -2;
        }
    }
    return folderFd == AT_FDCWD ? OpenAnyPath(name, kFileFlags)
                                : OpenAtRetrying(folderFd, name.c_str(), kFileFlags);
}

// Takes over `fd`, just opened under the budget, when it is a regular file. The entry may
// have been swapped for a FIFO or a device since it was listed or looked at; O_NONBLOCK kept
// the open from waiting on it, and it is not read.
OpenedSource Finish(int fd) {
    OpenedSource opened;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        OpenBudget::Shared().Release();
        return opened;
    }
    auto source = std::make_unique<FdSource>(fd, static_cast<std::int64_t>(st.st_size));
    opened.m_pPositional = source.get();
    opened.m_nSize = static_cast<std::int64_t>(st.st_size);
    opened.m_source = std::move(source);
    return opened;
}

// Opens `name` in `folderFd` as OpenSourceFile says, under the budget.
OpenedSource OpenUnderBudget(int folderFd, const std::string& name, bool knownRegular) {
    OpenedSource opened;
    OpenBudget& budget = OpenBudget::Shared();
    budget.Acquire();
    int fd = -1;
    for (int pauses = 0;;) {
        fd = TryOpen(folderFd, name, knownRegular);
        if (fd >= 0) {
            break;
        }
        const int error = fd == -2 ? 0 : errno;
        if (!budget.GiveWay(error, pauses)) {
            if (IsResourceShortage(error)) {
                opened.m_nShortage = error;
            } else {
                opened.m_nError = error;
            }
            return opened;
        }
    }
    return Finish(fd);
}

#ifdef O_PATH
constexpr int kHeldFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kHeldFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

}  // namespace

OpenedSource OpenSourceFile(const std::string& path, bool knownRegular,
                            std::size_t /*listedFrom*/) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return {};
    }
    return OpenUnderBudget(AT_FDCWD, path, knownRegular);
}

OpenedSource OpenNamedStream(const std::string& path) {
    OpenedSource opened;
    OpenBudget& budget = OpenBudget::Shared();
    budget.Acquire();
    int fd = -1;
    int error = 0;
    if (path == "-") {
        fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        error = fd < 0 ? errno : 0;
    } else {
        // Blocking, unlike a counted file's open: a FIFO the user named waits for its writer.
        struct stat st;
        error = StatAnyPath(path, st);
        if (error == 0 && S_ISFIFO(st.st_mode)) {
            fd = OpenAnyPath(path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
            error = fd < 0 ? errno : 0;
        }
        // It may have been swapped for a device between the look and the open.
        if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode))) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        budget.Release();
        (IsResourceShortage(error) ? opened.m_nShortage : opened.m_nError) = error;
        return opened;
    }
    // A pipe has no size to stop at: it is read until a read gives nothing.
    opened.m_source = std::make_unique<FdSource>(fd, -1);
    return opened;
}

struct FolderOpener::HeldFolder {
    std::string m_strPath;  // up to and with its separator
    int m_nFd = -1;         // counts in the open-file budget
};

FolderOpener::FolderOpener() = default;

FolderOpener::~FolderOpener() {
    Drop();
}

void FolderOpener::Drop() {
    if (m_pHeld != nullptr) {
        ::close(m_pHeld->m_nFd);
        m_pHeld.reset();
        OpenBudget::Shared().Release();
    }
}

OpenedSource FolderOpener::Open(const std::string& path, bool knownRegular,
                                std::size_t /*listedFrom*/) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return {};
    }
    OpenBudget& budget = OpenBudget::Shared();
    // No byte of a multibyte character in any encoding here is a '/'.
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The held folder counts in the budget. Once it is short no folder is held, and nothing
    // here ever waits for room or gives way while it holds one: that is left to the opening
    // by the whole path, which holds nothing else.
    if (budget.Limited() || nameStart == 0 || nameStart == path.size()) {
        Drop();
        return OpenSourceFile(path, knownRegular);
    }
    const std::string_view folder(path.data(), nameStart);
    if (m_pHeld == nullptr || folder != m_pHeld->m_strPath) {
        Drop();
        if (!budget.TryAcquire()) {
            return OpenSourceFile(path, knownRegular);
        }
        const int fd = OpenAnyPath(std::string(folder), kHeldFolderFlags);
        if (fd < 0) {
            budget.Release();
            return OpenSourceFile(path, knownRegular);
        }
        m_pHeld = std::make_unique<HeldFolder>(HeldFolder{std::string(folder), fd});
    }
    if (!budget.TryAcquire()) {
        Drop();
        return OpenSourceFile(path, knownRegular);
    }
    const int fd = TryOpen(m_pHeld->m_nFd, path.substr(nameStart), knownRegular);
    if (fd == -2) {
        budget.Release();
        return {};  // there, but not a regular file
    }
    if (fd < 0) {
        // Whatever the reason, the whole path has the last word.
        budget.Release();
        Drop();
        return OpenSourceFile(path, knownRegular);
    }
    return Finish(fd);
}

}  // namespace kelvane

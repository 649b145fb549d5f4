#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "platform/open_budget.h"
#include "platform/posix_long_path.h"
#include "platform/source_file.h"

namespace kelvane {
namespace {

// The room of the source a thread let go last, which its next takes: a thread counts file
// after file, each through a source of its own, and this spares an allocation and a release
// a file. Given back when the thread ends.
class SpareRoom {
  public:
    SpareRoom() = default;
    SpareRoom(const SpareRoom&) = delete;
    SpareRoom& operator=(const SpareRoom&) = delete;
    ~SpareRoom() { ::operator delete(m_pRoom); }

    // Room for `size` bytes, the spare when it is as large.
    void* Take(std::size_t size) {
        if (m_pRoom != nullptr && size == m_nSize) {
            return std::exchange(m_pRoom, nullptr);
        }
        return ::operator new(size);
    }

    // Keeps `room` of `size` bytes as the spare, or releases it when there is one.
    void Give(void* room, std::size_t size) {
        if (m_pRoom == nullptr) {
            m_pRoom = room;
            m_nSize = size;
            return;
        }
        ::operator delete(room);
    }

  private:
    void* m_pRoom = nullptr;
    std::size_t m_nSize = 0;
};

thread_local SpareRoom t_spareSource;

// Reads through a descriptor of the open-file budget, released when the source goes.
// m_nSize is the size fstat gave at opening: a read that comes back short exactly there has
// met the end, so the read that would only say so is spared. A file that grew meanwhile
// reads past m_nSize and is then read on until a read gives nothing. Reads at an offset leave
// the stream's position alone.
class FdSource final : public ByteSource, public PositionalSource {
  public:
    FdSource(int fd, std::int64_t size, OpenBudget& budget)
        : m_budget(budget), m_fd(fd), m_nSize(size) {}
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;
    ~FdSource() override {
        ::close(m_fd);
        m_budget.Release();
    }

    static void* operator new(std::size_t size) { return t_spareSource.Take(size); }
    static void operator delete(void* room, std::size_t size) { t_spareSource.Give(room, size); }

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
    OpenBudget& m_budget;
    int m_fd;
    std::int64_t m_nSize;
    std::int64_t m_nRead = 0;
    bool m_bEnd = false;
};

constexpr int kFileFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Whether an entry looked at as `status` (when `error` is 0) may be opened: -1 with errno
// when it could not be looked at, -2 when it is there but no regular file (errno untouched),
// else 0. Only regular files are opened: a device may act on being opened.
int CheckRegular(int error, const struct stat& status) {
    if (error != 0) {
        errno = error;
        return -1;
    }
    return S_ISREG(status.st_mode) ? 0 : -2;
}

// One try at opening the file at `path`, of any length: the descriptor, or as CheckRegular.
int TryOpenPath(const std::string& path, bool knownRegular) {
    if (!knownRegular) {
        struct stat st;
        if (const int checked = CheckRegular(StatAnyPath(path, st), st); checked != 0) {
            return checked;
        }
    }
    return OpenAnyPath(path, kFileFlags);
}

// One try at opening `name` in the folder `folderFd`: as TryOpenPath.
int TryOpenIn(int folderFd, const char* name, bool knownRegular) {
    if (!knownRegular) {
        struct stat st;
        const int error = ::fstatat(folderFd, name, &st, 0) != 0 ? errno : 0;
        if (const int checked = CheckRegular(error, st); checked != 0) {
            return checked;
        }
    }
    return OpenAtRetrying(folderFd, name, kFileFlags);
}

// Takes over `fd`, just opened under the budget, when it is a regular file. The entry may
// have been swapped for a FIFO or a device since it was listed or looked at; O_NONBLOCK kept
// the open from waiting on it, and it is not read.
OpenedSource Finish(int fd, OpenBudget& budget) {
    OpenedSource opened;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        budget.Release();
        return opened;
    }
    auto source = std::make_unique<FdSource>(fd, static_cast<std::int64_t>(st.st_size), budget);
    opened.m_pPositional = source.get();
    opened.m_nSize = static_cast<std::int64_t>(st.st_size);
    opened.m_source = std::move(source);
    return opened;
}

// Opens `path` as OpenSourceFile says, under the budget.
OpenedSource OpenUnderBudget(const std::string& path, bool knownRegular) {
    OpenedSource opened;
    OpenBudget& budget = OpenBudget::Shared();
    budget.Acquire();
    int fd = -1;
    for (int pauses = 0;;) {
        fd = TryOpenPath(path, knownRegular);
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
    return Finish(fd, budget);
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
    return OpenUnderBudget(path, knownRegular);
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
    opened.m_source = std::make_unique<FdSource>(fd, -1, budget);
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
    if (path.empty()) {
        return {};
    }
    // No byte of a multibyte character in any encoding here is a '/'.
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The held folder's path held no NUL byte when it was taken: a path in it needs its name
    // looked at only.
    const bool inHeld = m_pHeld != nullptr && std::string_view(path.data(), nameStart) ==
                                                  std::string_view(m_pHeld->m_strPath);
    if (path.find('\0', inHeld ? nameStart : 0) != std::string::npos) {
        return {};
    }
    OpenBudget& budget = OpenBudget::Shared();
    // The held folder counts in the budget. Once it is short no folder is held, and nothing
    // here ever waits for room or gives way while it holds one: that is left to the opening
    // by the whole path, which holds nothing else.
    if (budget.Limited() || nameStart == 0 || nameStart == path.size()) {
        Drop();
        return OpenSourceFile(path, knownRegular);
    }
    if (!inHeld) {
        const std::string_view folder(path.data(), nameStart);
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
    // The name ends the path, so it ends with the path's NUL.
    const int fd = TryOpenIn(m_pHeld->m_nFd, path.c_str() + nameStart, knownRegular);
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
    return Finish(fd, budget);
}

}  // namespace kelvane

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/long_path.h"
#include "platform/open_budget.h"
#include "platform/source_file.h"

namespace kelvane {
namespace {

// Reads through a descriptor of the open-file budget, released when the source goes.
// m_nSize is the size fstat gave at opening: a read that comes back short exactly there has
// met the end, so the read that would only say so is spared. A file that grew meanwhile
// reads past m_nSize and is then read on until a read gives nothing.
class FdSource final : public ByteSource {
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

  private:
    int m_fd;
    std::int64_t m_nSize;
    std::int64_t m_nRead = 0;
    bool m_bEnd = false;
};

constexpr int kFileFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// One try at opening: the descriptor, -1 with errno when it failed, or -2 when the path is
// there but no regular file (errno untouched).
int TryOpen(const std::string& path, bool knownRegular) {
    if (!knownRegular) {
        // Only regular files are opened: a device may act on being opened.
        struct stat st;
        const int error = StatAnyPath(path, st);
        if (error != 0) {
            errno = error;
            return -1;
        }
        if (!S_ISREG(st.st_mode)) {
            return -2;
        }
    }
    return OpenAnyPath(path, kFileFlags);
}

}  // namespace

OpenedSource OpenSourceFile(const std::string& path, bool knownRegular) {
    OpenedSource opened;
    if (path.empty() || path.find('\0') != std::string::npos) {
        return opened;
    }
    OpenBudget& budget = OpenBudget::Shared();
    budget.Acquire();
    int fd = -1;
    for (int pauses = 0;;) {
        fd = TryOpen(path, knownRegular);
        if (fd >= 0) {
            break;
        }
        const int error = fd == -2 ? 0 : errno;
        if (!budget.GiveWay(error, pauses)) {
            if (IsResourceShortage(error)) {
                opened.m_nShortage = error;
            }
            return opened;
        }
    }
    // The entry may have been swapped for a FIFO or a device since it was listed or looked
    // at; O_NONBLOCK kept the open from waiting on it, and it is not read.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        budget.Release();
        return opened;
    }
    opened.m_source = std::make_unique<FdSource>(fd, static_cast<std::int64_t>(st.st_size));
    return opened;
}

}  // namespace kelvane

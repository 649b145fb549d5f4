/*
 * Reads whole ignore files into memory and answers questions about paths and the environment,
 * through one shared object that has no fields. ReadFile opens the path, checks the opened
 * descriptor, then reads to the end under a size limit, with a Descriptor closing the file on
 * every return. Failures come back as values, and only a failed open can report Shortage.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/ignore_file_source.h"
#include "platform/open_budget.h"
#include "platform/posix_long_path.h"

namespace kelvane {
namespace {

// An unset variable gives nullopt, while one set to nothing gives an empty string.
std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// Closes its descriptor when it goes.
struct Descriptor {
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { ::close(m_fd); }
    int m_fd;
};

class PosixIgnoreFiles final : public IgnoreFileSource {
  public:
    ReadResult ReadFile(const std::string& path, bool inTree, std::string& bytes) override {
        bytes.clear();
        // Opened without waiting, so that a FIFO or a device never holds the walk up.
        const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (inTree ? O_NOFOLLOW : 0);
        // With inTree, a link as the last name fails to open and ends as Missing; links among the
        // folders before it are still followed.
        const int fd = OpenAnyPath(path, flags);
        if (fd < 0) {
            return IsResourceShortage(errno) ? ReadResult::Shortage : ReadResult::Missing;
        }
        const Descriptor closer(fd);
        struct stat status {};
        // Asking the descriptor, not the path, ensures that the file checked is the one read. A
        // FIFO or device opened above is turned away here.
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
            static_cast<std::size_t>(status.st_size) > kMaxIgnoreFileSize) {
            return ReadResult::Missing;
        }
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got == 0) {
                return ReadResult::Read;
            }
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                // Part of a file is never handed out: what was read before the error is dropped.
                bytes.clear();
                return ReadResult::Missing;
            }
            // Tested before appending, so bytes never exceeds the limit; a file of exactly that
            // size passes.
            if (bytes.size() + static_cast<std::size_t>(got) > kMaxIgnoreFileSize) {
                bytes.clear();
                return ReadResult::Missing;  // it grew past the limit while read
            }
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
    }

    bool IsFolder(const std::string& path) override {
        struct stat status {};
        return StatAnyPath(path, status) == 0 && S_ISDIR(status.st_mode);
    }

    bool Exists(const std::string& path) override {
        struct stat status {};
        // The link is followed, so a dangling one does not exist.
        return StatAnyPath(path, status) == 0;
    }

    std::optional<std::string> RealFolder(const std::string& folder) override {
        // Given a null buffer, realpath allocates the result, which must go back through free.
        const std::unique_ptr<char, void (*)(void*)> real(::realpath(folder.c_str(), nullptr),
                                                          std::free);
        return real != nullptr ? std::optional<std::string>(real.get()) : std::nullopt;
    }

    std::optional<std::string> Home() override { return Variable("HOME"); }
    std::optional<std::string> ConfigHome() override { return Variable("XDG_CONFIG_HOME"); }
    char Separator() const override { return '/'; }
};

}  // namespace

IgnoreFileSource& SystemIgnoreFiles() {
    static PosixIgnoreFiles files;
    return files;
}

}  // namespace kelvane

// The least any line counter must do: walk the tree, read every regular file in large blocks
// and count its LFs with memchr. Counting against it shows what a counter adds to the reading.
//
//   floor_reader [--jobs N] [--private-table] PATH...
//
// Prints "FILES files, BYTES bytes, LFS LFs". With --jobs 1 (the default) one thread walks and
// reads in one pass; with N > 1 the walk lists the files first and N threads read them. With
// --private-table (Linux) each reading thread first takes a descriptor table of its own, so
// that its opens and closes never queue at the lock of the one table a process shares: the
// all-core reference for many small files.

#include <dirent.h>
#include <fcntl.h>
#ifdef __linux__
#include <sched.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kBlockSize = 256 * 1024;

// Reads go to a page boundary: the system copies into a buffer a few bytes past one up to
// four times slower, and a floor should not pay for that.
class Block {
  public:
    Block() : m_storage(kBlockSize + kPage) {
        const auto address = reinterpret_cast<std::uintptr_t>(m_storage.data());
        m_pData = m_storage.data() + (kPage - address % kPage) % kPage;
    }
    char* data() { return m_pData; }
    std::size_t size() const { return kBlockSize; }

  private:
    static constexpr std::size_t kPage = 4096;
    std::vector<char> m_storage;
    char* m_pData;
};

struct Totals {
    std::uint64_t m_nFiles = 0;
    std::uint64_t m_nBytes = 0;
    std::uint64_t m_nLfs = 0;

    void Add(const Totals& other) {
        m_nFiles += other.m_nFiles;
        m_nBytes += other.m_nBytes;
        m_nLfs += other.m_nLfs;
    }
};

void ReadFd(int fd, Block& buffer, Totals& totals) {
    ++totals.m_nFiles;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        totals.m_nBytes += static_cast<std::uint64_t>(got);
        const char* p = buffer.data();
        const char* end = p + got;
        while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            ++totals.m_nLfs;
            p = static_cast<const char*>(lf) + 1;
        }
    }
}

void ReadAt(int dirFd, const char* name, Block& buffer, Totals& totals) {
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ReadFd(fd, buffer, totals);
        ::close(fd);
    }
}

bool IsDots(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Depth first with one open folder per level; regular files are read when met (jobs 1) or
// their paths collected (`paths` not null). Symbolic links are not followed.
void Walk(int dirFd, std::string& path, std::vector<std::string>* paths, Block& buffer,
          Totals& totals) {
    DIR* dir = ::fdopendir(dirFd);
    if (dir == nullptr) {
        ::close(dirFd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (IsDots(entry->d_name)) {
            continue;
        }
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                continue;
            }
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            const int child =
                ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (child >= 0) {
                const std::size_t mark = path.size();
                path += '/';
                path += entry->d_name;
                Walk(child, path, paths, buffer, totals);
                path.resize(mark);
            }
        } else if (type == DT_REG) {
            if (paths != nullptr) {
                paths->push_back(path + '/' + entry->d_name);
            } else {
                ReadAt(::dirfd(dir), entry->d_name, buffer, totals);
            }
        }
    }
    ::closedir(dir);
}

void Visit(const std::string& arg, std::vector<std::string>* paths, Block& buffer, Totals& totals) {
    struct stat st;
    if (::stat(arg.c_str(), &st) != 0) {
        std::fprintf(stderr, "floor_reader: %s: %s\n", arg.c_str(), std::strerror(errno));
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        const int fd = ::open(arg.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            std::string path = arg;
            Walk(fd, path, paths, buffer, totals);
        }
    } else if (paths != nullptr) {
        paths->push_back(arg);
    } else {
        ReadAt(AT_FDCWD, arg.c_str(), buffer, totals);
    }
}

}  // namespace

int main(int argc, char** argv) {
    unsigned jobs = 1;
    bool privateTable = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
            jobs = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (std::strcmp(argv[i], "--private-table") == 0) {
            privateTable = true;
        } else {
            args.emplace_back(argv[i]);
        }
    }
    if (args.empty() || jobs == 0) {
        std::fputs("usage: floor_reader [--jobs N] [--private-table] PATH...\n", stderr);
        return 2;
    }

    Totals totals;
    Block buffer;
    if (jobs == 1) {
        for (const std::string& arg : args) {
            Visit(arg, nullptr, buffer, totals);
        }
    } else {
        std::vector<std::string> paths;
        for (const std::string& arg : args) {
            Visit(arg, &paths, buffer, totals);
        }
        std::atomic<std::size_t> next{0};
        std::vector<Totals> parts(jobs);
        std::vector<std::thread> workers;
        for (unsigned j = 0; j < jobs; ++j) {
            workers.emplace_back([&, j] {
#ifdef __linux__
                if (privateTable) {
                    ::unshare(CLONE_FILES);
                }
#endif
                Block own;
                for (std::size_t i; (i = next.fetch_add(1)) < paths.size();) {
                    ReadAt(AT_FDCWD, paths[i].c_str(), own, parts[j]);
                }
            });
        }
        for (unsigned j = 0; j < jobs; ++j) {
            workers[j].join();
            totals.Add(parts[j]);
        }
    }
    std::printf("%llu files, %llu bytes, %llu LFs\n",
                static_cast<unsigned long long>(totals.m_nFiles),
                static_cast<unsigned long long>(totals.m_nBytes),
                static_cast<unsigned long long>(totals.m_nLfs));
    return 0;
}

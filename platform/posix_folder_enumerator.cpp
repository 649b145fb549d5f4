#include "platform/posix_folder_enumerator.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <thread>

#include "platform/folder_enumerator.h"
#include "platform/open_budget.h"
#include "platform/posix_long_path.h"

namespace kelvane {

// m_nFd is open for the innermost level and for every level below kOpenLevels; a deeper
// ancestor's is closed while one of its sub-folders is open and reopened when that closes.
// (m_dev, m_ino) identify the folder, to check such a reopening. m_bReadable turns false for
// good when the folder could not be reopened as itself.
struct PosixFolderEnumerator::Level {
    int m_nFd = -1;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    bool m_bReadable = true;
};

namespace {

// Keeps a walk of any depth well inside the usual limit of 1024 descriptors.
constexpr std::size_t kOpenLevels = 64;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr int kMaxPauses = 6;

void CloseFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// A link counts as a folder link when it leads to a folder; a dangling link, or one that
// cannot be followed, is a file like any other.
ItemKind LinkKind(int folderFd, const char* name) {
    struct stat st;
    if (fstatat(folderFd, name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
        return ItemKind::FolderLink;
    }
    return ItemKind::File;
}

FolderItem ItemOf(int folderFd, const char* name, unsigned char type) {
    FolderItem item{std::string(name), ItemKind::File, false};
    switch (type) {
        case DT_DIR:
            item.m_kind = ItemKind::Folder;
            break;
        case DT_REG:
            item.m_bRegular = true;
            break;
        case DT_LNK:
            item.m_kind = LinkKind(folderFd, name);
            break;
        case DT_UNKNOWN: {
            struct stat st;
            if (fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                break;
            }
            if (S_ISDIR(st.st_mode)) {
                item.m_kind = ItemKind::Folder;
            } else if (S_ISLNK(st.st_mode)) {
                item.m_kind = LinkKind(folderFd, name);
            } else {
                item.m_bRegular = S_ISREG(st.st_mode);
            }
            break;
        }
        default:
            break;
    }
    return item;
}

#ifdef __linux__
// Straight from the level's own descriptor: listing needs no second one, so a walk gets by on
// two descriptors in all (a folder and the sub-folder being opened). The descriptor is fresh,
// its position at the start.
bool ListItems(int folderFd, std::vector<FolderItem>& items) {
    alignas(8) char buffer[32 * 1024];
    for (;;) {
        const ssize_t got = getdents64(folderFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            // A read error ends the list; the items read before it are kept, unless
            // nothing was read at all.
            return !items.empty() || !IsResourceShortage(errno);
        }
        if (got == 0) {
            return true;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") {
                items.push_back(ItemOf(folderFd, entry->d_name, entry->d_type));
            }
        }
    }
}
#else
// fdopendir takes over the descriptor it is given, and the level keeps its own for openat.
bool ListItems(int folderFd, std::vector<FolderItem>& items) {
    const int listFd = OpenAtRetrying(folderFd, ".", kFolderFlags);
    if (listFd < 0) {
        return false;
    }
    DIR* dir = fdopendir(listFd);
    if (dir == nullptr) {
        const int error = errno;
        close(listFd);
        errno = error;
        return false;
    }
    // A read error ends the list; the items read before it are kept.
    for (const dirent* entry; (entry = readdir(dir)) != nullptr;) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            items.push_back(ItemOf(folderFd, entry->d_name, entry->d_type));
        }
    }
    closedir(dir);
    return true;
}
#endif

// Lists the whole folder open at `folderFd` at once, so that no directory stream stays open
// while its sub-folders are walked. False when it cannot be read or searched: without search
// permission none of its items could be opened or told apart.
bool ReadItems(int folderFd, std::vector<FolderItem>& items) {
    return faccessat(folderFd, ".", X_OK, AT_EACCESS) == 0 && ListItems(folderFd, items);
}

bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Tries `open` (a descriptor, or -1 with errno) until it succeeds, fails for a reason of the
// folder itself, or stays short of resources after `release` gave back what it could and a
// few pauses; the last error goes to `failure`.
template <class Open, class ReleaseSome>
int OpenWithRetries(Open open, ReleaseSome release, FolderFailure& failure) {
    bool released = false;
    for (int pauses = 0;;) {
        const int fd = open();
        if (fd >= 0) {
            failure = {};
            return fd;
        }
        const int error = errno;
        failure = {error, IsResourceShortage(error)};
        if (!failure.m_bShortage || pauses == kMaxPauses) {
            return -1;
        }
        if (!released) {
            released = true;
            if (release()) {
                continue;
            }
        }
        ++pauses;
        std::this_thread::sleep_for(std::chrono::milliseconds(1 << pauses));
    }
}

}  // namespace

PosixFolderEnumerator::PosixFolderEnumerator() = default;

PosixFolderEnumerator::~PosixFolderEnumerator() {
    CloseAll();
}

void PosixFolderEnumerator::CloseAll() {
    for (Level& level : m_levels) {
        CloseFd(level.m_nFd);
    }
    m_levels.clear();
}

bool PosixFolderEnumerator::ReleaseAncestors() {
    bool released = false;
    for (std::size_t i = 0; i + 1 < m_levels.size(); ++i) {
        if (m_levels[i].m_nFd >= 0) {
            CloseFd(m_levels[i].m_nFd);
            released = true;
        }
    }
    return released;
}

bool PosixFolderEnumerator::PushLevel(int fd, std::vector<FolderItem>& items) {
    // Every level keeps its identity, so that its descriptor may be given up and the folder
    // reopened later through "..", checked to be the same.
    struct stat st;
    if (fstat(fd, &st) != 0) {
        m_failure = {errno, IsResourceShortage(errno)};
        close(fd);
        return false;
    }
    Level level{fd, st.st_dev, st.st_ino, true};
    const int listed = OpenWithRetries(
        [&] {
            items.clear();
            return ReadItems(fd, items) ? 0 : -1;
        },
        [this] { return ReleaseAncestors(); }, m_failure);
    if (listed < 0) {
        close(fd);
        items.clear();
        return false;
    }
    m_levels.push_back(level);
    return true;
}

bool PosixFolderEnumerator::OpenTop(const std::string& path, int flags,
                                    std::vector<FolderItem>& items) {
    CloseAll();
    items.clear();
    m_failure = {};
    if (path.empty() || path.find('\0') != std::string::npos) {
        m_failure = {ENOENT, false};
        return false;
    }
    const int fd =
        OpenWithRetries([&] { return OpenAnyPath(path, flags); }, [] { return false; }, m_failure);
    return fd >= 0 && PushLevel(fd, items);
}

bool PosixFolderEnumerator::OpenRoot(const std::string& path, std::vector<FolderItem>& items) {
    // The root may be reached through links: the user chose it by that path.
    return OpenTop(path, kFolderFlags, items);
}

bool PosixFolderEnumerator::OpenInnerRoot(const std::string& path, std::size_t /*listedFrom*/,
                                          std::vector<FolderItem>& items) {
    // A folder swapped for a link since it was listed is not followed, as in OpenChild.
    return OpenTop(path, kFolderFlags | O_NOFOLLOW, items);
}

bool PosixFolderEnumerator::OpenChild(std::string_view name, std::vector<FolderItem>& items) {
    items.clear();
    m_failure = {};
    if (m_levels.empty() || m_levels.back().m_nFd < 0 || !IsPlainName(name)) {
        m_failure = {ENOENT, false};
        return false;
    }
    // O_NOFOLLOW: a folder swapped for a link since it was listed is not followed.
    const std::string nameZ(name);
    const int parentFd = m_levels.back().m_nFd;
    const int fd = OpenWithRetries(
        [&] { return OpenAtRetrying(parentFd, nameZ.c_str(), kFolderFlags | O_NOFOLLOW); },
        [this] { return ReleaseAncestors(); }, m_failure);
    if (fd < 0 || !PushLevel(fd, items)) {
        return false;
    }
    const std::size_t parent = m_levels.size() - 2;
    if (parent >= kOpenLevels) {
        CloseFd(m_levels[parent].m_nFd);
    }
    return true;
}

void PosixFolderEnumerator::Close() {
    if (m_levels.empty()) {
        return;
    }
    Level child = m_levels.back();
    m_levels.pop_back();
    if (!m_levels.empty()) {
        Level& parent = m_levels.back();
        if (parent.m_nFd < 0 && parent.m_bReadable) {
            // The parent is reached again through "..": if that is no longer the folder it
            // was (the tree moved), it is not searched any further, and neither are the
            // ancestors that would have to be reached through it.
            parent.m_bReadable = false;
            m_failure = {ENOENT, false};
            if (child.m_nFd >= 0) {
                int fd =
                    OpenWithRetries([&] { return OpenAtRetrying(child.m_nFd, "..", kFolderFlags); },
                                    [this] { return ReleaseAncestors(); }, m_failure);
                struct stat st;
                if (fd >= 0 && fstat(fd, &st) == 0 && st.st_dev == parent.m_dev &&
                    st.st_ino == parent.m_ino) {
                    parent.m_nFd = fd;
                    parent.m_bReadable = true;
                } else {
                    if (fd >= 0) {
                        m_failure = {ESTALE, false};
                    }
                    CloseFd(fd);
                }
            }
        }
    }
    CloseFd(child.m_nFd);
}

bool PosixFolderEnumerator::InnermostReadable() const {
    return !m_levels.empty() && m_levels.back().m_bReadable;
}

FolderFailure PosixFolderEnumerator::LastFailure() const {
    return m_failure;
}

std::unique_ptr<FolderEnumerator> MakeFolderEnumerator() {
    return std::make_unique<PosixFolderEnumerator>();
}

}  // namespace kelvane

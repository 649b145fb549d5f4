#include "platform/posix_folder_enumerator.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>

#include "platform/folder_enumerator.h"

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
#ifdef O_PATH
// Leading pieces of an over-long root path need only be searched, not read.
constexpr int kSearchFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kSearchFlags = kFolderFlags;
#endif

int OpenAt(int folderFd, const char* name, int flags) {
    int fd = -1;
    do {
        fd = openat(folderFd, name, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void CloseFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// Opens a folder by a path of any length: one call when the system takes it whole, else
// piece by piece, cut at separators.
int OpenFolderPath(const std::string& path) {
    if (path.size() < PATH_MAX) {
        return OpenAt(AT_FDCWD, path.c_str(), kFolderFlags);
    }
    int folderFd = AT_FDCWD;
    std::size_t pos = 0;
    if (path[0] == '/') {
        folderFd = OpenAt(AT_FDCWD, "/", kSearchFlags);
        if (folderFd < 0) {
            return -1;
        }
    }
    for (;;) {
        while (pos < path.size() && path[pos] == '/') {
            ++pos;
        }
        if (pos == path.size()) {
            break;
        }
        std::size_t end = path.size();
        if (path.size() - pos >= PATH_MAX) {
            end = path.rfind('/', pos + PATH_MAX - 1);
            if (end == std::string::npos || end <= pos) {
                // One name longer than any path the system takes: no such folder.
                if (folderFd != AT_FDCWD) {
                    close(folderFd);
                }
                return -1;
            }
        }
        const std::string piece = path.substr(pos, end - pos);
        const int nextFd = OpenAt(folderFd, piece.c_str(), kSearchFlags);
        if (folderFd != AT_FDCWD) {
            close(folderFd);
        }
        if (nextFd < 0) {
            return -1;
        }
        folderFd = nextFd;
        pos = end;
    }
    // The pieces were opened for searching only; the folder itself must be readable.
    const int fd = OpenAt(folderFd, ".", kFolderFlags);
    if (folderFd != AT_FDCWD) {
        close(folderFd);
    }
    return fd;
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

ItemKind KindOf(int folderFd, const dirent& entry) {
    switch (entry.d_type) {
        case DT_DIR:
            return ItemKind::Folder;
        case DT_LNK:
            return LinkKind(folderFd, entry.d_name);
        case DT_UNKNOWN: {
            struct stat st;
            if (fstatat(folderFd, entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                return ItemKind::File;
            }
            if (S_ISDIR(st.st_mode)) {
                return ItemKind::Folder;
            }
            if (S_ISLNK(st.st_mode)) {
                return LinkKind(folderFd, entry.d_name);
            }
            return ItemKind::File;
        }
        default:
            return ItemKind::File;
    }
}

// Lists the whole folder open at `folderFd` at once, so that no directory stream stays open
// while its sub-folders are walked. False when it cannot be read or searched: without search
// permission none of its items could be opened or told apart.
bool ReadItems(int folderFd, std::vector<FolderItem>& items) {
    // fdopendir takes over the descriptor it is given, and the level keeps its own for
    // openat; opening "." also fails when the folder may not be searched.
    const int listFd = OpenAt(folderFd, ".", kFolderFlags);
    if (listFd < 0) {
        return false;
    }
    DIR* dir = fdopendir(listFd);
    if (dir == nullptr) {
        close(listFd);
        return false;
    }
    for (;;) {
        // A read error ends the list; the items read before it are kept.
        const dirent* entry = readdir(dir);
        if (entry == nullptr) {
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        items.push_back(FolderItem{std::string(name), KindOf(folderFd, *entry)});
    }
    closedir(dir);
    return true;
}

bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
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

bool PosixFolderEnumerator::PushLevel(int fd, std::vector<FolderItem>& items) {
    Level level{fd, 0, 0, true};
    bool ok = ReadItems(fd, items);
    if (ok && m_levels.size() >= kOpenLevels) {
        // Only a level that may lose its descriptor needs its identity.
        struct stat st;
        ok = fstat(fd, &st) == 0;
        level.m_dev = st.st_dev;
        level.m_ino = st.st_ino;
    }
    if (!ok) {
        close(fd);
        items.clear();
        return false;
    }
    m_levels.push_back(level);
    return true;
}

bool PosixFolderEnumerator::OpenRoot(const std::string& path, std::vector<FolderItem>& items) {
    CloseAll();
    items.clear();
    if (path.empty() || path.find('\0') != std::string::npos) {
        return false;
    }
    // The root may be reached through links: the user chose it by that path.
    const int fd = OpenFolderPath(path);
    return fd >= 0 && PushLevel(fd, items);
}

bool PosixFolderEnumerator::OpenChild(std::string_view name, std::vector<FolderItem>& items) {
    items.clear();
    if (m_levels.empty() || m_levels.back().m_nFd < 0 || !IsPlainName(name)) {
        return false;
    }
    // O_NOFOLLOW: a folder swapped for a link since it was listed is not followed.
    const std::string nameZ(name);
    const int fd = OpenAt(m_levels.back().m_nFd, nameZ.c_str(), kFolderFlags | O_NOFOLLOW);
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
            if (child.m_nFd >= 0) {
                int fd = OpenAt(child.m_nFd, "..", kFolderFlags);
                struct stat st;
                if (fd >= 0 && fstat(fd, &st) == 0 && st.st_dev == parent.m_dev &&
                    st.st_ino == parent.m_ino) {
                    parent.m_nFd = fd;
                    parent.m_bReadable = true;
                } else {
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

std::unique_ptr<FolderEnumerator> MakeFolderEnumerator() {
    return std::make_unique<PosixFolderEnumerator>();
}

}  // namespace kelvane

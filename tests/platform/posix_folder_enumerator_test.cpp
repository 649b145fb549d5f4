#include "platform/posix_folder_enumerator.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/folder_scan.h"

namespace kelvane {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Removes a tree of any depth without ever forming a long path: it descends by descriptor and
// climbs back through "..", restoring permissions on the way down. A folder is read again on
// the way back only when it held more than one sub-folder.
void RemoveTree(const std::string& root) {
    struct Below {
        std::string m_strName;
        bool m_bMore;  // the parent holds further sub-folders
    };
    int fd = open(root.c_str(), kFolderFlags);
    if (fd < 0) {
        return;
    }
    std::vector<Below> below;
    bool readAgain = true;
    for (;;) {
        std::string sub;
        bool more = false;
        const int listFd = readAgain ? openat(fd, ".", kFolderFlags) : -1;
        DIR* dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
        while (const dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            bool isFolder = entry->d_type == DT_DIR;
            struct stat st;
            if (entry->d_type == DT_UNKNOWN &&
                fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                isFolder = S_ISDIR(st.st_mode);
            }
            if (!isFolder) {
                unlinkat(fd, entry->d_name, 0);
            } else if (sub.empty()) {
                sub = name;
            } else {
                more = true;
            }
        }
        if (dir != nullptr) {
            closedir(dir);
        }
        if (!sub.empty()) {
            fchmodat(fd, sub.c_str(), S_IRWXU, 0);
            const int child = openat(fd, sub.c_str(), kFolderFlags);
            if (child < 0) {
                break;
            }
            close(fd);
            fd = child;
            below.push_back({sub, more});
            readAgain = true;
            continue;
        }
        if (below.empty()) {
            break;
        }
        const int parent = openat(fd, "..", kFolderFlags);
        close(fd);
        fd = parent;
        if (fd < 0) {
            return;
        }
        unlinkat(fd, below.back().m_strName.c_str(), AT_REMOVEDIR);
        readAgain = below.back().m_bMore;
        below.pop_back();
    }
    close(fd);
    rmdir(root.c_str());
}

class TempTree {
  public:
    // Under $TMPDIR when set: the deep trees cost far less on a memory file system.
    TempTree() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kelvane-scan-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            m_strRoot = pattern;
            chmod(pattern.c_str(), 0755);  // searchable by the unprivileged permission test
        }
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    ~TempTree() {
        if (!m_strRoot.empty()) {
            RemoveTree(m_strRoot);
        }
    }

    const std::string& Root() const { return m_strRoot; }
    std::string Path(std::string_view below) const { return m_strRoot + "/" + std::string(below); }
    void Folder(std::string_view below) const { ASSERT_EQ(mkdir(Path(below).c_str(), 0755), 0); }
    void File(std::string_view below) const {
        const int fd = open(Path(below).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << below;
        close(fd);
    }
    void Link(std::string_view target, std::string_view below) const {
        ASSERT_EQ(symlink(std::string(target).c_str(), Path(below).c_str()), 0);
    }

  private:
    std::string m_strRoot;
};

FoundFiles ScanEntries(const std::string& root, Language language = Language::Cpp) {
    PosixFolderEnumerator enumerator;
    FoundFiles found;
    ScanFolder(root, language, NameEncoding::Utf8, enumerator, found);
    return found;
}

// The found paths below `root`, sorted: readdir order is the file system's own.
std::vector<std::string> Relative(const std::string& root, const FoundFiles& found) {
    std::vector<std::string> paths;
    for (const FileRef& entry : found) {
        EXPECT_EQ(entry.Path().compare(0, root.size() + 1, root + "/"), 0) << entry.Path();
        const std::string below = entry.Path().substr(root.size() + 1);
        EXPECT_EQ(below.substr(below.rfind('/') + 1), entry.Name()) << entry.Path();
        paths.push_back(below);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<std::string> ScanRelative(const std::string& root, Language language = Language::Cpp) {
    return Relative(root, ScanEntries(root, language));
}

int CountOpenDescriptors() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlim_t last = std::min<rlim_t>(limit.rlim_cur, 1 << 20);
    int open = 0;
    for (rlim_t fd = 0; fd < last; ++fd) {
        if (fcntl(static_cast<int>(fd), F_GETFD) != -1) {
            ++open;
        }
    }
    return open;
}

// Holds the descriptor limit low for a scope, so that a walk that kept a descriptor per level
// would fail long before the bottom of a deep tree.
class LowDescriptorLimit {
  public:
    explicit LowDescriptorLimit(rlim_t soft) {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min(soft, m_saved.rlim_cur);
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~LowDescriptorLimit() { setrlimit(RLIMIT_NOFILE, &m_saved); }

  private:
    rlimit m_saved{};
};

TEST(PosixFolderEnumeratorTest, LinksFifosAndLoops) {
    TempTree tree;
    tree.File("top.c");
    tree.Folder("sub");
    tree.File("sub/f.c");
    tree.Link("..", "sub/up.c");                           // a loop: the folder's own parent
    tree.Link(".", "self");                                // a loop: the folder itself
    tree.Link(tree.Path("sub"), "lnk.c");                  // a folder link with a matching name
    tree.Link("/nonexistent/none", "x.c");                 // dangling
    tree.Link("top.c", "alias.c");                         // a link to a file is a file
    ASSERT_EQ(mkfifo(tree.Path("a.c").c_str(), 0644), 0);  // opening it would block the scan
    EXPECT_EQ(ScanRelative(tree.Root()),
              (std::vector<std::string>{"a.c", "alias.c", "sub/f.c", "top.c", "x.c"}));
}

TEST(PosixFolderEnumeratorTest, NamesKeepTheirBytes) {
    const std::vector<std::string> names = {
        "\xFF.c",  "\xD6\xD0.c", "\xE4\xB8\xAD.c", "new\nline.c",
        "tab\t.c", "-dash.c",    " space.c",       "back\\slash.c",
    };
    TempTree tree;
    for (const std::string& name : names) {
        tree.File(name);
    }
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ScanRelative(tree.Root()), expected);
}

TEST(PosixFolderEnumeratorTest, RootThatIsNoFolderGivesNothing) {
    TempTree tree;
    tree.File("a.c");
    ASSERT_EQ(mkfifo(tree.Path("pipe").c_str(), 0644), 0);
    for (const std::string& root :
         {tree.Path("a.c"), tree.Path("missing"), tree.Path("pipe"), std::string()}) {
        EXPECT_TRUE(ScanEntries(root).Empty()) << root;
    }
}

// Scans `root` in a child process without privileges; the found paths come back through a
// pipe. `ran` stays false when the child could not give up its privileges.
std::vector<std::string> ScanAsNobody(const std::string& root, bool& ran) {
    ran = false;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        constexpr id_t kNobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            _exit(3);
        }
        PosixFolderEnumerator enumerator;
        FoundFiles found;
        ScanFolder(root, Language::Cpp, NameEncoding::Utf8, enumerator, found);
        for (const FileRef& entry : found) {
            const std::string record = entry.Path() + '\0';
            if (write(pipeFds[1], record.data(), record.size()) < 0) {
                _exit(4);
            }
        }
        _exit(0);
    }
    close(pipeFds[1]);
    std::string received;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) {
            received.append(buffer, static_cast<std::size_t>(got));
        }
    }
    close(pipeFds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return {};
    }
    ran = true;
    std::vector<std::string> paths;
    for (std::size_t start = 0; start < received.size();) {
        const std::size_t end = received.find('\0', start);
        paths.push_back(received.substr(start + root.size() + 1, end - start - root.size() - 1));
        start = end + 1;
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(PosixFolderEnumeratorTest, UnreadableFoldersArePassedOver) {
    TempTree tree;
    tree.File("ok.c");
    tree.Folder("noread");
    tree.File("noread/a.c");
    tree.Folder("noexec");
    tree.File("noexec/b.c");
    tree.Folder("noexec/inner");
    tree.File("noexec/inner/c.c");
    tree.Folder("fine");
    tree.File("fine/d.c");
    ASSERT_EQ(chmod(tree.Path("noread").c_str(), 0333), 0);
    ASSERT_EQ(chmod(tree.Path("noexec").c_str(), 0666), 0);
    const std::vector<std::string> expected = {"fine/d.c", "ok.c"};
    if (geteuid() != 0) {
        EXPECT_EQ(ScanRelative(tree.Root()), expected);
        return;
    }
    // Permissions do not stop root, so the scan runs in a child that has given up its
    // privileges.
    bool ran = false;
    const std::vector<std::string> found = ScanAsNobody(tree.Root(), ran);
    if (!ran) {
        GTEST_SKIP() << "running as root and could not drop privileges to uid 65534";
    }
    EXPECT_EQ(found, expected);
}

// A chain of `depth` folders named "d" below `root`, made relative to each parent so that no
// path is ever formed; `atEachLevel` runs in every folder of the chain, the bottom included.
template <typename AtLevel>
void MakeChain(const std::string& root, int depth, AtLevel atEachLevel) {
    int fd = open(root.c_str(), kFolderFlags);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(mkdirat(fd, "d", 0755), 0) << i;
        const int child = openat(fd, "d", kFolderFlags);
        ASSERT_GE(child, 0) << i;
        close(fd);
        fd = child;
        atEachLevel(fd);
    }
    close(fd);
}

void MakeFileAt(int folderFd, const char* name) {
    const int fd = openat(folderFd, name, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << name;
    close(fd);
}

TEST(PosixFolderEnumeratorTest, HundredThousandFoldersDeep) {
    constexpr int kDepth = 100000;
    TempTree tree;
    int level = 0;
    MakeChain(tree.Root(), kDepth, [&](int fd) {
        if (++level == kDepth) {
            MakeFileAt(fd, "bottom.c");
        }
    });
    const int openBefore = CountOpenDescriptors();
    {
        LowDescriptorLimit limit(256);
        const FoundFiles found = ScanEntries(tree.Root());
        ASSERT_EQ(found.Size(), 1u);
        EXPECT_EQ(found[0].Name(), "bottom.c");
        std::string expected = tree.Root();
        for (int i = 0; i < kDepth; ++i) {
            expected += "/d";
        }
        expected += "/bottom.c";
        EXPECT_EQ(found[0].Path(), expected);
    }
    EXPECT_EQ(CountOpenDescriptors(), openBefore);
}

TEST(PosixFolderEnumeratorTest, DeepFoldersReopenedForTheirLaterItems) {
    // Each level also holds a folder "e" with one file, so that whichever of "d" and "e"
    // readdir gives second is opened from a parent that had to be reopened.
    constexpr int kDepth = 150;
    TempTree tree;
    MakeChain(tree.Root(), kDepth, [](int fd) {
        ASSERT_EQ(mkdirat(fd, "e", 0755), 0);
        const int e = openat(fd, "e", kFolderFlags);
        ASSERT_GE(e, 0);
        MakeFileAt(e, "f.c");
        close(e);
        MakeFileAt(fd, "g.h");
    });
    EXPECT_EQ(ScanEntries(tree.Root()).Size(), 2u * kDepth);
}

TEST(PosixFolderEnumeratorTest, MovedFolderStopsTheWalkAboveIt) {
    constexpr int kDepth = 150;  // far past the levels whose descriptors stay open
    TempTree tree;
    MakeChain(tree.Root(), kDepth, [](int) {});
    PosixFolderEnumerator enumerator;
    std::vector<FolderItem> items;
    ASSERT_TRUE(enumerator.OpenRoot(tree.Root(), items));
    std::string innermost = tree.Root();
    for (int i = 0; i < kDepth; ++i) {
        ASSERT_TRUE(enumerator.OpenChild("d", items)) << i;
        innermost += "/d";
    }
    // The innermost folder moves to the top: its ".." is no longer the folder it came from.
    ASSERT_EQ(rename(innermost.c_str(), tree.Path("moved").c_str()), 0);
    enumerator.Close();
    EXPECT_FALSE(enumerator.InnermostReadable());
    EXPECT_FALSE(enumerator.OpenChild("d", items));
    int closed = 1;
    while (!enumerator.InnermostReadable() && closed < kDepth) {
        enumerator.Close();
        ++closed;
    }
    // The levels whose descriptors stayed open are readable again, down to the root.
    EXPECT_LT(closed, kDepth);
    while (closed < kDepth) {
        EXPECT_TRUE(enumerator.InnermostReadable()) << closed;
        enumerator.Close();
        ++closed;
    }
    EXPECT_TRUE(enumerator.InnermostReadable());
}

TEST(PosixFolderEnumeratorTest, HundredThousandItemsInOneFolder) {
    constexpr int kFiles = 100000;
    TempTree tree;
    const int fd = open(tree.Root().c_str(), kFolderFlags);
    ASSERT_GE(fd, 0);
    int matching = 0;
    for (int i = 0; i < kFiles; ++i) {
        const bool isC = i % 10 != 0;
        matching += isC ? 1 : 0;
        char name[32];
        std::snprintf(name, sizeof name, "f%d%s", i, isC ? ".c" : ".txt");
        MakeFileAt(fd, name);
    }
    close(fd);
    PosixFolderEnumerator enumerator;
    FileList list(NameEncoding::Utf8);
    ScanFolderIntoList(tree.Root(), Language::Cpp, enumerator, list);
    ASSERT_EQ(list.GetSize(), matching);
    for (std::int64_t i = 1; i < list.GetSize(); ++i) {
        ASSERT_LT(
            CompareFileNames(list.GetAt(i - 1).Name(), list.GetAt(i).Name(), NameEncoding::Utf8), 0)
            << i;
    }
}

TEST(PosixFolderEnumeratorTest, RootPathLongerThanPathMax) {
    const std::string longName(250, 'n');
    constexpr int kDepth = 20;  // over 5000 bytes of path
    TempTree tree;
    int level = 0;
    std::string deepRoot = tree.Root();
    int fd = open(tree.Root().c_str(), kFolderFlags);
    ASSERT_GE(fd, 0);
    for (; level < kDepth; ++level) {
        ASSERT_EQ(mkdirat(fd, longName.c_str(), 0755), 0);
        const int child = openat(fd, longName.c_str(), kFolderFlags);
        ASSERT_GE(child, 0);
        close(fd);
        fd = child;
        deepRoot += "/" + longName;
    }
    MakeFileAt(fd, "a.c");
    close(fd);
    ASSERT_GT(deepRoot.size(), static_cast<std::size_t>(PATH_MAX));
    const FoundFiles found = ScanEntries(deepRoot);
    ASSERT_EQ(found.Size(), 1u);
    EXPECT_EQ(found[0].Path(), deepRoot + "/a.c");
    EXPECT_EQ(ScanRelative(tree.Root()).size(), 1u);
}

}  // namespace
}  // namespace kelvane

// ReplaceFileWhole on POSIX: a write that fails partway, links, FIFOs and permissions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/file_replace.h"

namespace kelvane {
namespace {

class PosixFileReplaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kelvane-replace-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_strDir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_strDir + "'").c_str()); }

    std::string At(const std::string& name) const { return m_strDir + "/" + name; }

    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(At(name), std::ios::binary) << bytes;
        return At(name);
    }

    std::set<std::string> Names(const std::string& folder = {}) const {
        std::set<std::string> names;
        const std::string path = folder.empty() ? m_strDir : At(folder);
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    std::string m_strDir;
};

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode;
}

// A disk that fills up partway through the new bytes: a child process may write files of no
// more than 100 bytes, and the replacement is 4 KB of rows.
TEST_F(PosixFileReplaceTest, AWriteThatFailsPartwayLeavesTheOldFileWholeAndNoTemporary) {
    const std::string old = "path,name,code,comment,blank,total\n/a/b.c,b.c,1,0,0,1\n";
    const std::string target = Write("report.csv", old);
    std::string rows;
    while (rows.size() < 4096) {
        rows += "/some/longer/path/to/a/file.c,file.c,10,2,3,15\n";
    }
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A write past the limit fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            ::_exit(2);
        }
        ::_exit(ReplaceFileWhole(target, rows) == EFBIG ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported as such";
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(Names(), std::set<std::string>{"report.csv"});
}

// A FIFO would block the first open; a device may act on being opened.
TEST_F(PosixFileReplaceTest, AFifoOrADeviceIsNeitherOpenedNorReplaced) {
    ASSERT_EQ(::mkfifo(At("fifo.csv").c_str(), 0600), 0);
    EXPECT_NE(ReplaceFileWhole(At("fifo.csv"), "new"), 0);
    EXPECT_TRUE(S_ISFIFO(ModeOf(At("fifo.csv"))));
    ASSERT_EQ(::symlink("/dev/null", At("null.csv").c_str()), 0);
    EXPECT_NE(ReplaceFileWhole(At("null.csv"), "new"), 0);
    EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
    EXPECT_EQ(Names(), (std::set<std::string>{"fifo.csv", "null.csv"}));
}

// The link is the user's: it stays, and the file it names gets the bytes, beside itself.
TEST_F(PosixFileReplaceTest, ALinkStaysAndTheFileItNamesIsReplaced) {
    ASSERT_EQ(::mkdir(At("real").c_str(), 0700), 0);
    Write("real/report.csv", "old");
    ASSERT_EQ(::symlink("real/report.csv", At("link.csv").c_str()), 0);
    EXPECT_EQ(ReplaceFileWhole(At("link.csv"), "new"), 0);
    EXPECT_TRUE(S_ISLNK(ModeOf(At("link.csv"))));
    EXPECT_EQ(ReadBytes(At("real/report.csv")), "new");
    EXPECT_EQ(Names("real"), std::set<std::string>{"report.csv"});

    ASSERT_EQ(::symlink("missing.csv", At("dangling.csv").c_str()), 0);
    EXPECT_NE(ReplaceFileWhole(At("dangling.csv"), "new"), 0);
    EXPECT_TRUE(S_ISLNK(ModeOf(At("dangling.csv"))));
    EXPECT_EQ(Names(), (std::set<std::string>{"dangling.csv", "link.csv", "real"}));
}

TEST_F(PosixFileReplaceTest, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheUsualOnes) {
    const std::string kept = Write("kept.csv", "old");
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    EXPECT_EQ(ReplaceFileWhole(kept, "new"), 0);
    EXPECT_EQ(ModeOf(kept) & 07777, 0640u);

    const mode_t mask = ::umask(022);
    EXPECT_EQ(ReplaceFileWhole(At("fresh.csv"), "new"), 0);
    ::umask(mask);
    EXPECT_EQ(ModeOf(At("fresh.csv")) & 07777, 0644u);
}

}  // namespace
}  // namespace kelvane

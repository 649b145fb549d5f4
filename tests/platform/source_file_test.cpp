#include "platform/source_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

namespace kelvane {
namespace {

class SourceFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kelvane-source-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_strDir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_strDir + "'").c_str()); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = m_strDir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    FileCount Count(const std::string& path, ProgressSink* progress = nullptr) {
        return CountSourceFile(m_counter, path, Language::Cpp, progress);
    }

    std::string m_strDir;
    LineCounter m_counter;
};

TEST_F(SourceFileTest, OpensNothingButRegularFiles) {
    ASSERT_EQ(::mkfifo((m_strDir + "/fifo.c").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((m_strDir + "/dir.c").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("/dev/zero", (m_strDir + "/zero.c").c_str()), 0);
    ASSERT_EQ(::symlink("missing", (m_strDir + "/dangling.c").c_str()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = m_strDir + "/sock.c";
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    sockPath.copy(addr.sun_path, sockPath.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    for (const char* name : {"fifo.c", "dir.c", "zero.c", "dangling.c", "sock.c", "absent.c"}) {
        const FileCount got = Count(m_strDir + "/" + name);
        EXPECT_EQ(got.m_status, CountStatus::NotCounted) << name;
        EXPECT_EQ(got.m_counts, LineCounts{}) << name;
    }
    ::close(sock);
}

TEST_F(SourceFileTest, OpensPathsPastTheSystemLimit) {
    // Folders are made relative to their parent, since the whole path cannot be named.
    const std::string segment(200, 'd');
    std::string path = m_strDir;
    int dir = ::open(m_strDir.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dir, 0);
    while (path.size() < 2 * PATH_MAX) {
        ASSERT_EQ(::mkdirat(dir, segment.c_str(), 0700), 0);
        const int next = ::openat(dir, segment.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(dir);
        ASSERT_GE(next, 0);
        dir = next;
        path += "/" + segment;
    }
    const int file = ::openat(dir, "deep.c", O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "x\n/* y */\n", 10), 10);
    ::close(file);
    ::close(dir);

    const FileCount got = Count(path + "/deep.c");
    EXPECT_EQ(got.m_status, CountStatus::Ok);
    EXPECT_EQ(got.m_counts, (LineCounts{1, 1, 1}));
}

// Changes the file under the counter at its first tick, which comes after 100 requests.
class ChangeAtFirstTick final : public ProgressSink {
  public:
    ChangeAtFirstTick(std::string path, off_t size) : m_strPath(std::move(path)), m_nSize(size) {}
    void OnTick() override {
        if (!m_bDone) {
            m_bDone = true;
            EXPECT_EQ(::truncate(m_strPath.c_str(), m_nSize), 0);
        }
    }

  private:
    std::string m_strPath;
    off_t m_nSize;
    bool m_bDone = false;
};

TEST_F(SourceFileTest, AFileThatShrinksWhileCountedGivesTheCountsOfWhatWasRead) {
    // 400 KB of "x\n": the first block holds 256 KiB of it; the rest is gone when it is asked
    // for.
    std::string bytes;
    for (int i = 0; i < 200000; ++i) {
        bytes += "x\n";
    }
    const std::string path = Write("shrinks.c", bytes);
    ChangeAtFirstTick shrink(path, 0);
    const FileCount got = Count(path, &shrink);
    EXPECT_EQ(got.m_status, CountStatus::Ok);
    EXPECT_EQ(got.m_counts, (LineCounts{LineCounter::kDefaultBlockSize / 2, 0, 1}));
}

TEST_F(SourceFileTest, AFileThatGrowsWhileCountedIsReadToItsNewEnd) {
    std::string bytes;
    for (int i = 0; i < 200000; ++i) {
        bytes += "x\n";
    }
    const std::string path = Write("grows.c", bytes);
    ChangeAtFirstTick grow(path, static_cast<off_t>(bytes.size()) + 2);  // adds "\0\0"
    const FileCount got = Count(path, &grow);
    EXPECT_EQ(got.m_status, CountStatus::Ok);
    EXPECT_EQ(got.m_counts, (LineCounts{200000, 0, 1}));  // the NULs make one empty line
}

TEST_F(SourceFileTest, AFileDeletedBeforeItsCountCountsNothing) {
    const std::string path = Write("gone.c", "x\n");
    ASSERT_EQ(::unlink(path.c_str()), 0);
    EXPECT_EQ(Count(path).m_status, CountStatus::NotCounted);
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);  // replaced by a folder
    EXPECT_EQ(Count(path).m_status, CountStatus::NotCounted);
}

// Reading stops early only at a short read that ends exactly at the size fstat gave; files
// whose size says nothing of their length (the kernel's own, sized 0) are read to the end,
// and so is a file whose listing called it regular but which is a folder by now.
TEST_F(SourceFileTest, TheSizeAtOpeningNeverCutsAFileShort) {
    struct stat st;
    ASSERT_EQ(::stat("/proc/self/status", &st), 0);
    ASSERT_EQ(st.st_size, 0);
    LineCounter counter;
    for (const bool knownRegular : {false, true}) {
        const FileCount got =
            CountSourceFile(counter, "/proc/self/status", Language::Cpp, nullptr, knownRegular);
        EXPECT_EQ(got.m_status, CountStatus::Ok);
        EXPECT_GT(got.m_counts.m_nCode, 5) << knownRegular;
    }
    const std::string folder = Write("was-a-file.c", "x\n");
    ASSERT_EQ(::unlink(folder.c_str()), 0);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    EXPECT_EQ(CountSourceFile(counter, folder, Language::Cpp, nullptr, true).m_status,
              CountStatus::NotCounted);
}

}  // namespace
}  // namespace kelvane

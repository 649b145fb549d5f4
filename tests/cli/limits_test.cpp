// Runs the built kelvane-cli in a child process under real limits (descriptors, address
// space, an unprivileged user) and checks that nothing is lost in silence: the output is the
// same for every number of jobs, and what could not be done is said.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELVANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KELVANE_SANITIZED 1
#endif
#endif

namespace kelvane {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Limit {
    int m_nResource;
    rlim_t m_nValue;
};

class LimitsTest : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kelvane-limits-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        // The messages are checked in their English form.
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::setenv("LANGUAGE", "en", 1);
        // Readable by the unprivileged user that some cases run as.
        fs::permissions(m_root, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    }
    void TearDown() override {
        // Locked folders are opened again so that they can be removed.
        for (const fs::path& locked : m_locked) {
            fs::permissions(locked, fs::perms::owner_all);
        }
        fs::remove_all(m_root);
    }

    std::string At(const fs::path& relative) const { return (m_root / relative).string(); }

    void WriteFile(const fs::path& relative, std::string_view bytes) {
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream file(m_root / relative, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    void Lock(const fs::path& relative) {
        fs::create_directories(m_root / relative);
        m_locked.push_back(m_root / relative);
        fs::permissions(m_root / relative, fs::perms::none);
    }

    // The program where the unprivileged user can run it: the build tree may lie in a folder
    // only its owner may enter (a 0700 home, /root, a mktemp -d folder), so it is copied, with
    // the message catalogs it finds beside itself, below the test's own folder.
    std::string ReachableProgram() {
        const fs::path built = KELVANE_CLI_PATH;
        const fs::path copy = m_root / "program";
        if (!fs::exists(copy)) {
            fs::create_directories(copy / "bin");
            fs::copy_file(built, copy / "bin" / built.filename());
            const fs::path catalogs = built.parent_path().parent_path() / "share" / "locale";
            if (fs::is_directory(catalogs)) {
                fs::create_directories(copy / "share");
                fs::copy(catalogs, copy / "share" / "locale", fs::copy_options::recursive);
            }
            const fs::perms everyone = fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec;
            fs::permissions(copy, everyone);
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(copy)) {
                fs::permissions(entry.path(), everyone);
            }
        }
        return (copy / "bin" / built.filename()).string();
    }

    // Runs the program in a child that holds no descriptor but the three standard ones,
    // under `limit` and, with `asNobody`, as the unprivileged user when this is root.
    // Exit status 123: the program could not be started.
    Result Run(const std::vector<std::string>& args, std::optional<Limit> limit,
               bool asNobody = false) {
        const std::string outPath = At("stdout");
        const std::string errPath = At("stderr");
        std::vector<std::string> copies = args;
        const bool dropping = asNobody && ::geteuid() == 0;
        std::string program = dropping ? ReachableProgram() : std::string(KELVANE_CLI_PATH);
        std::vector<char*> argv{program.data()};
        for (std::string& arg : copies) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
                ::_exit(120);
            }
            for (int fd = 3; fd < 1024; ++fd) {
                ::close(fd);
            }
            if (dropping && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
                ::_exit(121);
            }
            if (limit) {
                const rlimit value{limit->m_nValue, limit->m_nValue};
                if (::setrlimit(limit->m_nResource, &value) != 0) {
                    ::_exit(122);
                }
            }
            ::execv(program.c_str(), argv.data());
            ::_exit(123);
        }
        Result result;
        EXPECT_GT(pid, 0);
        if (pid <= 0) {
            return result;
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.out = ReadWhole(outPath);
        result.err = ReadWhole(errPath);
        return result;
    }

    // A tree of `files` small C files spread over folders three levels deep, so that the
    // scan holds several folders open while the counting holds files open.
    void MakeTree(int files) {
        for (int i = 0; i < files; ++i) {
            const std::string folder = "tree/a" + std::to_string(i % 3) + "/b" +
                                       std::to_string(i % 5) + "/c" + std::to_string(i % 2);
            WriteFile(folder + "/f" + std::to_string(i) + ".c",
                      "// file\nint x" + std::to_string(i) + ";\n\n");
        }
    }

    fs::path m_root;
    std::vector<fs::path> m_locked;
};

Limit Descriptors(rlim_t count) {
    return {RLIMIT_NOFILE, count};
}

// Two descriptors beside the standard three are the least a walk needs (a folder and the
// sub-folder being opened); from there on every limit gives the full list, whatever the
// number of jobs.
TEST_F(LimitsTest, FewDescriptorsGiveTheSameBytesForEveryNumberOfJobs) {
#ifdef KELVANE_SANITIZED
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own: its memory probe "
                    "opens a pipe, and without one it reports false faults";
#endif
    MakeTree(600);
    const std::vector<std::string> args = {"--format", "csv", "--no-progress", At("tree")};
    std::vector<std::string> serial = args;
    serial.insert(serial.begin(), {"--jobs", "1"});
    const Result expected = Run(serial, std::nullopt);
    ASSERT_EQ(expected.exitCode, 0) << expected.err;
    ASSERT_EQ(std::count(expected.out.begin(), expected.out.end(), '\n'), 601);
    for (const rlim_t descriptors : {5, 6, 16}) {
        for (const char* jobs : {"1", "2", "16", "64"}) {
            std::vector<std::string> limited = args;
            limited.insert(limited.begin(), {"--jobs", jobs});
            const Result got = Run(limited, Descriptors(descriptors));
            EXPECT_EQ(got.exitCode, 0) << descriptors << " descriptors, " << jobs << " jobs";
            EXPECT_EQ(got.err, "") << descriptors << " descriptors, " << jobs << " jobs";
            EXPECT_TRUE(got.out == expected.out)
                << descriptors << " descriptors, " << jobs << " jobs";
        }
    }
}

// With one descriptor to spare the walk cannot search a sub-folder: said, with exit status 1,
// and the files that could be reached are still counted. Workers hold descriptor tables of
// their own, so with several jobs a worker may reach a folder the main thread could not; what
// holds for every number of jobs is that each file is counted or lies in a folder named as
// unsearchable, never dropped in silence.
TEST_F(LimitsTest, TooFewDescriptorsAreAnErrorNotAShortList) {
#ifdef KELVANE_SANITIZED
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own: its memory probe "
                    "opens a pipe, and without one it reports false faults";
#endif
    MakeTree(30);
    WriteFile("tree/top.c", "x;\n");
    const std::vector<std::string> args = {"--format", "csv", "--no-progress", At("tree")};
    std::vector<std::string> serial = args;
    serial.insert(serial.begin(), {"--jobs", "1"});
    const Result whole = Run(serial, std::nullopt);
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const std::string suffix = ": Too many open files\n";
    for (const char* jobs : {"1", "2", "16", "64"}) {
        std::vector<std::string> limited = args;
        limited.insert(limited.begin(), {"--jobs", jobs});
        const Result got = Run(limited, Descriptors(4));
        std::vector<std::string> unsearched;
        std::istringstream err(got.err);
        for (std::string line; std::getline(err, line);) {
            const std::string prefix = "kelvane-cli: ";
            ASSERT_TRUE(line.starts_with(prefix) && (line + "\n").ends_with(suffix)) << line;
            unsearched.push_back(
                line.substr(prefix.size(), line.size() + 1 - prefix.size() - suffix.size()) + "/");
        }
        if (std::string_view(jobs) == "1") {
            EXPECT_EQ(unsearched,
                      (std::vector<std::string>{At("tree/a0") + "/", At("tree/a1") + "/",
                                                At("tree/a2") + "/"}));
        }
        std::string expected;
        std::istringstream rows(whole.out);
        for (std::string row; std::getline(rows, row);) {
            const bool lost =
                std::any_of(unsearched.begin(), unsearched.end(),
                            [&](const std::string& folder) { return row.starts_with(folder); });
            if (!lost) {
                expected += row + "\n";
            }
        }
        EXPECT_EQ(got.exitCode, unsearched.empty() ? 0 : 1) << jobs;
        EXPECT_EQ(got.out, expected) << jobs;
    }
}

TEST_F(LimitsTest, UnreadableFolders) {
    WriteFile("ok/a.c", "x;\n");
    WriteFile("tree/b.c", "x;\n");
    Lock("nr");
    Lock("tree/l1");
    Lock("tree/sub/l2");
    Lock("tree/sub/l3");
    const std::string okRow = At("ok/a.c") + ",a.c,1,0,1,2\n";
    const std::string treeRow = At("tree/b.c") + ",b.c,1,0,1,2\n";
    const struct {
        const char* m_szName;
        std::vector<std::string> m_args;
        int m_nExit;
        std::string m_err;
        std::string m_rows;
    } rows[] = {
        // A folder named on the command line is the user's own argument: an error, after the
        // rest is counted.
        {"named",
         {At("nr"), At("ok")},
         1,
         "kelvane-cli: " + At("nr") + ": Permission denied\n",
         okRow},
        // Inside a tree they are passed over, but counted and told at the end.
        {"inside", {At("tree")}, 0, "kelvane-cli: 3 folders could not be read\n", treeRow},
        {"one inside",
         {At("tree/sub"), At("ok")},
         0,
         "kelvane-cli: 2 folders could not be read\n",
         okRow},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"--format", "csv", "--no-progress"};
        args.insert(args.end(), row.m_args.begin(), row.m_args.end());
        const Result got = Run(args, std::nullopt, true);
        ASSERT_NE(got.exitCode, 121) << "could not drop privileges to uid 65534";
        if (got.exitCode == 123) {
            GTEST_SKIP() << "uid 65534 cannot run even a copy of the program under " << At("");
        }
        EXPECT_EQ(got.exitCode, row.m_nExit) << row.m_szName << ": " << got.err;
        EXPECT_EQ(got.err, row.m_err) << row.m_szName;
        EXPECT_EQ(got.out, "path,name,code,comment,blank,total\n" + row.m_rows) << row.m_szName;
    }
    WriteFile("single/c.c", "x;\n");
    Lock("single/l");
    const Result single = Run({"--format", "csv", At("single")}, std::nullopt, true);
    EXPECT_EQ(single.err, "kelvane-cli: 1 folder could not be read\n");
}

// Under any address-space limit the run either gives the whole report or says it ran out of
// memory, with exit status 1; it never dies of a signal.
TEST_F(LimitsTest, OutOfMemoryIsAMessage) {
#ifdef KELVANE_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory needs more address space than any limit here";
#endif
    MakeTree(3000);
    const std::vector<std::string> args = {"--jobs",        "4",       "--format", "json",
                                           "--no-progress", At("tree")};
    const Result full = Run(args, std::nullopt);
    ASSERT_EQ(full.exitCode, 0);
    int outOfMemory = 0;
    for (rlim_t megabytes = 4; megabytes <= 64; megabytes += 4) {
        const Result got = Run(args, Limit{RLIMIT_AS, megabytes << 20});
        if (got.exitCode == 0) {
            EXPECT_EQ(got.out, full.out) << megabytes << " MB";
            continue;
        }
        if (got.exitCode == 127 &&
            got.err.find("error while loading shared libraries") != std::string::npos) {
            continue;  // too little even to load the program
        }
        EXPECT_EQ(got.exitCode, 1) << megabytes << " MB: " << got.err;
        EXPECT_EQ(got.err, "kelvane-cli: out of memory\n") << megabytes << " MB";
        ++outOfMemory;
    }
    EXPECT_GT(outOfMemory, 0) << "no limit was low enough to run out of memory";
}

// An argument longer than PATH_MAX is opened a run of names at a time, as the scan opens
// such paths, for a file and for a folder alike.
TEST_F(LimitsTest, ArgumentsLongerThanPathMax) {
    const std::string name(200, 'n');
    fs::path deep = "long";
    std::string absolute = At("long");
    while (absolute.size() <= PATH_MAX + 100) {
        deep /= name;
        absolute += "/" + name;
    }
    // Made relative to each parent: the whole path is too long for one call.
    int fd = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (const fs::path& part : deep) {
        ::mkdirat(fd, part.c_str(), 0755);
        const int child = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(child, 0);
        fd = child;
    }
    const int file = ::openat(fd, "deep.c", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "x;\n", 3), 3);
    ::close(file);
    ::close(fd);
    const std::string row = absolute + "/deep.c,deep.c,1,0,1,2\n";
    for (const std::string& arg : {absolute, absolute + "/deep.c"}) {
        const Result got = Run({"--format", "csv", arg}, std::nullopt);
        EXPECT_EQ(got.exitCode, 0) << got.err;
        EXPECT_EQ(got.out, "path,name,code,comment,blank,total\n" + row);
    }
}

}  // namespace
}  // namespace kelvane

// Builds real repositories with ignore files and checks that a --gitignore scan keeps exactly
// the files git itself would list: `git ls-files --others --cached --exclude-standard`, with
// the same home folder and no system settings for both.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// The result of one child process. An exit code of -1 means it never started, so a check against 0
// fails then too.
struct Output {
    int m_nExit = -1;
    std::string m_strOut;
    std::string m_strErr;  // when asked for
};

// Returns the file's bytes unchanged, NULs and line ends included. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `args` with only the variables `env`, standard output (and standard error, with
// `errFile`) to a file that is read back.
Output Spawn(std::vector<std::string> args, std::vector<std::string> env, const fs::path& outFile,
             const fs::path& errFile = {}) {
    // These actions run in the child before the program starts. Standard input is /dev/null, so a
    // program that reads it meets the end at once instead of waiting on the test's own input.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Without an errFile the child's messages are dropped and m_strErr stays empty.
    posix_spawn_file_actions_addopen(&actions, 2, errFile.empty() ? "/dev/null" : errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawnp wants arrays of writable char pointers ended by a null. The pointers lead into
    // the strings of args and env, which are taken by value for this and must not change until the
    // call returns.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (std::string& variable : env) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    pid_t pid = 0;
    Output output;
    // Returns an error number instead of setting errno. A name without a slash, such as "git", is
    // looked up on PATH.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Nothing was started, so there is no child to wait for and no output worth reading.
    if (spawned != 0) {
        return output;
    }
    int status = 0;
    // A signal can break off the wait. Without the retry, status would still be 0, which reads as
    // a normal exit with code 0.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal gets 128 plus its number, as in a shell: signal 9 gives 137,
    // which no exit check here takes for success.
    output.m_nExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Read only after the wait, when the child has finished writing.
    output.m_strOut = ReadWhole(outFile);
    if (!errFile.empty()) {
        output.m_strErr = ReadWhole(errFile);
    }
    return output;
}

// A file of a row: its path in the test's folder ("repo/..." or "home/...") and its bytes.
struct TreeFile {
    std::string_view m_path;
    std::string_view m_bytes;
};

// One repository to build and scan. Rows fill the fields by position, so a new field belongs at
// the end. m_scanned is relative to repo/, while m_fifo and m_unreadable are relative to the case
// folder and so start with "repo/".
struct GitignoreRow {
    const char* m_name;
    std::vector<TreeFile> m_files;
    std::string m_scanned = "";     // below repo/
    std::string m_fifo = "";        // made a FIFO once git has listed
    std::string m_unreadable = "";  // mode 000 (root reads it all the same, and so does git)
    bool m_bXdgConfig = false;      // XDG_CONFIG_HOME=home/xdg
};

// Gives each test its own temporary folder, with a numbered case folder in it for each row. Make
// sets m_case, which the other helpers read, so it has to run before them.
class GitignoreTest : public testing::Test {
  protected:
    void SetUp() override {
        // After a skip m_root stays empty, which tells TearDown that there is nothing to remove.
        if (::system("git --version >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "no git";
        }
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/kelvane-gitignore-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
    }
    void TearDown() override {
        if (!m_root.empty()) {
            // Owner rights are given back before the removal, from the root down, since a folder
            // that may not be read or written cannot be emptied.
            fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add);
            std::error_code ignored;
            for (const auto& entry : fs::recursive_directory_iterator(m_root, ignored)) {
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            }
            fs::remove_all(m_root);
        }
    }

    // The child's whole environment, the same for git and for the scan. HOME points into the case,
    // so the user's own ignore files and git settings cannot change either result.
    std::vector<std::string> Environment(const GitignoreRow& row) const {
        std::vector<std::string> env = {"HOME=" + (m_case / "home").string(),
                                        "GIT_CONFIG_NOSYSTEM=1", "LC_ALL=C", "LANGUAGE=en"};
        // The one variable taken over from the test's own environment.
        if (const char* path = std::getenv("PATH")) {
            env.push_back(std::string("PATH=") + path);
        }
        if (row.m_bXdgConfig) {
            env.push_back("XDG_CONFIG_HOME=" + (m_case / "home" / "xdg").string());
        }
        return env;
    }

    // The C files git lists below the scanned folder, by their path below it.
    std::set<std::string> GitFiles(const GitignoreRow& row) {
        // An empty m_scanned makes this path end in a slash ("…/repo/"), which ScannedFiles has to
        // allow for when it builds its prefix.
        const fs::path folder = m_case / "repo" / row.m_scanned;
        // With -C, git prints paths relative to the scanned folder. With -z it ends each with a
        // NUL and leaves unusual names unquoted. Make adds nothing to the index, so the files come
        // from --others.
        const Output git = Spawn({"git", "-C", folder.string(), "ls-files", "--others", "--cached",
                                  "--exclude-standard", "-z"},
                                 Environment(row), m_case / "git.out");
        EXPECT_EQ(git.m_nExit, 0) << row.m_name;
        std::set<std::string> files;
        std::istringstream listing(git.m_strOut);
        for (std::string path; std::getline(listing, path, '\0');) {
            // Drops the ignore files themselves, and also a name such as "b.c " whose last
            // character is a space.
            if (path.ends_with(".c")) {
                files.insert(path);
            }
        }
        return files;
    }

    // Runs the scan with the given number of jobs and returns its paths in the form GitFiles uses,
    // so that the two sets compare directly.
    std::set<std::string> ScannedFiles(const GitignoreRow& row, const char* jobs) {
        const fs::path folder = m_case / "repo" / row.m_scanned;
        const Output scan = Spawn({KELVANE_CLI_PATH, "--gitignore", "--format", "csv", "--paths",
                                   "--encoding", "utf-8", "-j", jobs, folder.string()},
                                  Environment(row), m_case / "scan.out");
        EXPECT_EQ(scan.m_nExit, 0) << row.m_name;
        std::set<std::string> files;
        std::istringstream lines(scan.m_strOut);
        std::string line;
        std::getline(lines, line);  // the heading
        // The scan is given the full folder path, which is cut off here: "…/repo/sub/y.c" becomes
        // "y.c" when sub is scanned.
        std::string prefix = folder.string();
        if (!prefix.ends_with('/')) {
            prefix += '/';
        }
        while (std::getline(lines, line)) {
            // The path is the first field. No path in the rows holds a comma or a quote, so the
            // first comma ends it and nothing needs unquoting. A path outside the folder is kept
            // whole and shows up as a difference.
            const std::string path = line.substr(0, line.find(','));
            files.insert(path.starts_with(prefix) ? path.substr(prefix.size()) : path);
        }
        return files;
    }

    // Builds the row's tree in a folder of its own, named by index, so that no row sees the files
    // of another.
    void Make(const GitignoreRow& row, int index) {
        m_case = m_root / std::to_string(index);
        fs::create_directories(m_case / "repo");
        fs::create_directories(m_case / "home");
        // The repository comes before the files, so a row's own .git/info/exclude replaces one
        // that git init put there.
        ASSERT_EQ(Spawn({"git", "init", "-q", (m_case / "repo").string()}, Environment(row),
                        m_case / "init.out")
                      .m_nExit,
                  0);
        for (const TreeFile& file : row.m_files) {
            const fs::path path = m_case / file.m_path;
            fs::create_directories(path.parent_path());
            std::ofstream out(path, std::ios::binary);
            out.write(file.m_bytes.data(), static_cast<std::streamsize>(file.m_bytes.size()));
        }
        // Done last, since a file without any rights could not be opened for writing.
        if (!row.m_unreadable.empty()) {
            fs::permissions(m_case / row.m_unreadable, fs::perms::none);
        }
    }

    // Empty until SetUp has made the folder.
    fs::path m_root;
    // The current row's folder. The output files lie here beside repo/, not in it, where git would
    // list them as untracked.
    fs::path m_case;
};

const std::vector<GitignoreRow>& Rows() {
    static const std::vector<GitignoreRow> rows = {
        {"nested .gitignore files",
         {{"repo/.gitignore", "*.o\n"},
          {"repo/x.c", ""},
          {"repo/sub/.gitignore", "x.c\n"},
          {"repo/sub/x.c", ""},
          {"repo/sub/y.c", ""},
          {"repo/sub/deep/x.c", ""},
          {"repo/other/x.c", ""}}},
        {"a file inside an ignored folder cannot be taken back",
         {{"repo/.gitignore", "lib/\n!lib/keep.c\n"},
          {"repo/lib/keep.c", ""},
          {"repo/lib/a.c", ""},
          {"repo/a.c", ""}}},
        {"negation of a file the folder's contents ignore",
         {{"repo/.gitignore", "lib/*\n!lib/keep.c\n*.c\n!keep.c\n"},
          {"repo/lib/keep.c", ""},
          {"repo/lib/a.c", ""},
          {"repo/sub/keep.c", ""},
          {"repo/a.c", ""}}},
        {"a deeper file takes back what an outer one ignores",
         {{"repo/.gitignore", "*.c\n"},
          {"repo/a.c", ""},
          {"repo/sub/.gitignore", "!x.c\n"},
          {"repo/sub/x.c", ""},
          {"repo/sub/y.c", ""}}},
        {"anchored patterns",
         {{"repo/.gitignore", "/a.c\n/sub/b.c\nc/d.c\n"},
          {"repo/a.c", ""},
          {"repo/sub/a.c", ""},
          {"repo/sub/b.c", ""},
          {"repo/b.c", ""},
          {"repo/c/d.c", ""},
          {"repo/x/c/d.c", ""}}},
        {"a trailing slash takes folders only",
         {{"repo/.gitignore", "out.c/\ngen/\n"},
          {"repo/out.c", ""},
          {"repo/sub/out.c/x.c", ""},
          {"repo/a/gen/y.c", ""},
          {"repo/gen.c", ""}}},
        {"**/ at the start",
         {{"repo/.gitignore", "**/gen\n**/z.c\n"},
          {"repo/gen/a.c", ""},
          {"repo/a/b/gen/c.c", ""},
          {"repo/z.c", ""},
          {"repo/q/z.c", ""},
          {"repo/general/k.c", ""}}},
        {"/**/ in the middle and /** at the end",
         {{"repo/.gitignore", "a/**/b.c\nlogs/**\n"},
          {"repo/a/b.c", ""},
          {"repo/a/x/b.c", ""},
          {"repo/a/x/y/b.c", ""},
          {"repo/b.c", ""},
          {"repo/x/a/b.c", ""},
          {"repo/logs/1/2.c", ""},
          {"repo/logs.c", ""}}},
        {"one * never takes a slash",
         {{"repo/.gitignore", "src/*.c\n*/mid/*.c\n"},
          {"repo/src/a.c", ""},
          {"repo/src/deep/b.c", ""},
          {"repo/x/mid/c.c", ""},
          {"repo/x/y/mid/d.c", ""}}},
        {"escapes, comments and sets",
         {{"repo/.gitignore", "\\#x.c\n#y.c\n\\!z.c\n[ab].c\n?q.c\n[!0-9]n.c\n"},
          {"repo/#x.c", ""},
          {"repo/#y.c", ""},
          {"repo/!z.c", ""},
          {"repo/a.c", ""},
          {"repo/c.c", ""},
          {"repo/xq.c", ""},
          {"repo/q.c", ""},
          {"repo/an.c", ""},
          {"repo/1n.c", ""}}},
        {"trailing spaces dropped unless escaped",
         {{"repo/.gitignore", "a.c   \nb.c\\ \n"},
          {"repo/a.c", ""},
          {"repo/b.c", ""},
          {"repo/b.c ", ""}}},
        {"CRLF line ends",
         {{"repo/.gitignore", "a.c\r\nsub/\r\n\r\n"},
          {"repo/a.c", ""},
          {"repo/b.c", ""},
          {"repo/sub/c.c", ""}}},
        {"a byte order mark and no last line end",
         {{"repo/.gitignore",
           "\xEF\xBB\xBF"
           "a.c\nb.c"},
          {"repo/a.c", ""},
          {"repo/b.c", ""},
          {"repo/c.c", ""}}},
        {"whitelisting: everything ignored but folders and C files",
         {{"repo/.gitignore", "*\n!*/\n!*.c\n"}, {"repo/a.c", ""}, {"repo/sub/deep/b.c", ""}}},
        {"info/exclude, under the .gitignore files",
         {{"repo/.git/info/exclude", "a.c\nb.c\n"},
          {"repo/.gitignore", "!b.c\n"},
          {"repo/a.c", ""},
          {"repo/b.c", ""},
          {"repo/c.c", ""}}},
        {"core.excludesFile from ~/.gitconfig",
         {{"home/.gitconfig", "[user]\n\tname = t\n[core]\n\texcludesFile = ~/ignores # mine\n"},
          {"home/ignores", "b.c\n"},
          {"home/.config/git/ignore", "c.c\n"},
          {"repo/a.c", ""},
          {"repo/b.c", ""},
          {"repo/c.c", ""}}},
        {"the default excludes file under ~/.config",
         {{"home/.config/git/ignore", "c.c\n"}, {"repo/a.c", ""}, {"repo/c.c", ""}}},
        {"the default excludes file under $XDG_CONFIG_HOME",
         {{"home/xdg/git/ignore", "a.c\n"},
          {"home/.config/git/ignore", "c.c\n"},
          {"repo/a.c", ""},
          {"repo/c.c", ""}},
         "",
         "",
         "",
         true},
        {"a sub-folder scanned under the rules above it",
         {{"repo/.gitignore", "sub/x.c\n*.g.c\n"},
          {"repo/sub/x.c", ""},
          {"repo/sub/y.c", ""},
          {"repo/sub/z.g.c", ""}},
         "sub"},
        {"an ignored sub-folder scanned gives nothing",
         {{"repo/.gitignore", "build/\n"}, {"repo/build/a.c", ""}, {"repo/build/gen/b.c", ""}},
         "build/gen"},
        {"a .gitignore that is a FIFO holds nothing up",
         {{"repo/.gitignore", "a.c\n"}, {"repo/a.c", ""}, {"repo/sub/b.c", ""}},
         "",
         "repo/sub/.gitignore"},
        {"an unreadable .gitignore",
         {{"repo/.gitignore", "a.c\n"},
          {"repo/a.c", ""},
          {"repo/sub/.gitignore", "b.c\n"},
          {"repo/sub/b.c", ""}},
         "",
         "",
         "repo/sub/.gitignore"},
    };
    return rows;
}

// Git's list is taken once for each row, and both scans are held against it. They compare as sets,
// so the order in which several jobs report files does not matter.
TEST_F(GitignoreTest, ScanKeepsWhatGitLists) {
    int index = 0;
    for (const GitignoreRow& row : Rows()) {
        Make(row, index++);
        const std::set<std::string> expected = GitFiles(row);
        // Opening a FIFO for reading normally blocks until a writer comes, and none ever does
        // here, so it is made only after git has run. Its folder must already exist through
        // another file of the row, and its own path must still be free.
        if (!row.m_fifo.empty()) {
            ASSERT_EQ(::mkfifo((m_case / row.m_fifo).c_str(), 0600), 0) << row.m_name;
        }
        for (const char* jobs : {"1", "3"}) {
            EXPECT_EQ(ScannedFiles(row, jobs), expected) << row.m_name << ", -j " << jobs;
        }
    }
}

// The note appears only when --gitignore is given without -q. All three runs exit with 0, even
// where every file is ignored.
TEST_F(GitignoreTest, NamedFolderGitIgnoresIsTold) {
    const GitignoreRow row{"", {{"repo/.gitignore", "build/\n"}, {"repo/build/a.c", ""}}};
    Make(row, 0);
    const std::string build = (m_case / "repo" / "build").string();
    // LANGUAGE=en counts in the C locale too.
    const std::string note =
        "kelvane-cli: " + build +
        ": git ignores this folder, so nothing in it is counted (--gitignore)\n";
    const struct {
        std::vector<std::string> m_args;
        std::string m_err;
    } rows[] = {
        {{"--gitignore", build}, note},
        {{"--gitignore", "-q", build}, ""},
        {{build}, ""},
    };
    for (const auto& run : rows) {
        std::vector<std::string> args = {KELVANE_CLI_PATH, "--format", "csv"};
        args.insert(args.end(), run.m_args.begin(), run.m_args.end());
        // Each run empties scan.err on opening it, so the note of the first cannot turn up in the
        // later ones.
        const Output scan = Spawn(args, Environment(row), m_case / "scan.out", m_case / "scan.err");
        EXPECT_EQ(scan.m_nExit, 0);
        // The argument count names the failing run, as it differs in each: 2, 3 and 1.
        EXPECT_EQ(scan.m_strErr, run.m_err) << run.m_args.size();
    }
}

}  // namespace
}  // namespace kelvane

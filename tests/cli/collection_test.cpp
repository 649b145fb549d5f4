// Runs the built kelvane-cli on real folders and real git repositories and checks which files
// it takes from lists, git and arguments, and what it says about those it leaves out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr std::string_view kHeader = "path,name,code,comment,blank,total\n";

struct Result {
    int m_nExit = -1;
    std::string m_strOut;
    std::string m_strErr;
};

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Single-quoted for sh.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char ch : text) {
        quoted += ch == '\'' ? "'\\''"s : std::string(1, ch);
    }
    return quoted + "'";
}

bool HaveGit() {
    return std::system("git --version >/dev/null 2>&1") == 0;
}

class CollectionTest : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kelvane-collection-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "tree");
        // The messages in their English form; git's own go to the same stream.
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::setenv("LANGUAGE", "en", 1);
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string At(const fs::path& relative) const { return (m_root / relative).string(); }

    void WriteFile(const fs::path& relative, std::string_view bytes) {
        fs::create_directories((m_root / relative).parent_path());
        std::ofstream file(m_root / relative, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Runs `command` in sh; a failure fails the test.
    void Shell(const std::string& command) {
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // git in `repo`, as a user who may commit and take submodules from local folders.
    void Git(const std::string& repo, const std::string& args) {
        Shell("git -C " + Quoted(repo) +
              " -c user.name=t -c user.email=t@t -c protocol.file.allow=always " + args +
              " >/dev/null 2>&1");
    }

    // A repository at `name` holding `file`, committed.
    std::string MakeRepo(const std::string& name, const std::string& file = "a.c") {
        WriteFile(fs::path(name) / file, "x;\n");
        const std::string repo = At(name);
        Git(repo, "init -q");
        Git(repo, "add " + file);
        Git(repo, "commit -qm a");
        return repo;
    }

    // Runs the program with `args`, `input` on a pipe as its standard input, in
    // m_workingFolder when one is set. With `fdLimit`, it may hold no more descriptors than
    // that.
    Result Run(const std::vector<std::string>& args, std::string_view input = {},
               unsigned fdLimit = 0) {
        std::vector<std::string> argv;
        if (fdLimit != 0) {
            argv = {"/bin/sh", "-c",
                    "ulimit -n " + std::to_string(fdLimit) + " && exec \"$0\" \"$@\""};
        }
        argv.emplace_back(KELVANE_CLI_PATH);
        argv.insert(argv.end(), args.begin(), args.end());
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        // The input fits in the pipe, so it is written before the program starts.
        EXPECT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
        ::close(fds[1]);
        const std::string outPath = At("stdout");
        const std::string errPath = At("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (!m_workingFolder.empty()) {
            posix_spawn_file_actions_addchdir_np(&actions, m_workingFolder.c_str());
        }
        if (fdLimit != 0) {
            // Whatever this process holds open would count against the limit.
            posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        }
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<char*> pointers;
        for (std::string& arg : argv) {
            pointers.push_back(arg.data());
        }
        pointers.push_back(nullptr);
        pid_t pid = 0;
        Result result;
        const int spawned =
            ::posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
        EXPECT_EQ(spawned, 0);
        if (spawned != 0) {
            return result;
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.m_nExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.m_strOut = ReadWhole(outPath);
        result.m_strErr = ReadWhole(errPath);
        return result;
    }

    // A CSV row of a file with the default columns.
    static std::string Row(const std::string& path, std::string_view counts) {
        const std::string name = path.substr(path.rfind('/') + 1);
        return path + "," + name + "," + std::string(counts) + "\n";
    }

    fs::path m_root;
    fs::path m_workingFolder;
};

// A listed file is one a folder scan could have found: the languages' extensions and the
// excludes take it or leave it. A folder in the list is scanned; a file argument beside the
// list counts whatever its extension.
TEST_F(CollectionTest, ListedFilesAreTakenAsAScanTakesThem) {
    WriteFile("tree/a.c", "x;\n");
    WriteFile("tree/b.png", "\x89PNG\r\n");
    WriteFile("tree/sub/c.c", "// c\n");
    WriteFile("tree/d.hpp", "y;\n");
    WriteFile("tree/e.c", "z;\n");
    const std::string a = At("tree/a.c");
    const std::string png = At("tree/b.png");
    const std::string c = At("tree/sub/c.c");
    const std::string hpp = At("tree/d.hpp");
    const std::string e = At("tree/e.c");
    const std::string hppNote =
        "kelvane-cli: passed over 1 file that C/C++ often uses (.hpp 1): add --ext hpp to count "
        "it\n";
    const struct {
        const char* m_name;
        std::vector<std::string> m_args;
        std::string m_list;
        int m_nExit;
        std::string m_out;
        std::string m_err;
    } rows[] = {
        {"a file no language takes", {}, a + "\n" + png + "\n", 0, Row(a, "1,0,1,2"), ""},
        {"an exclude on the name",
         {"--exclude", "e.*"},
         a + "\n" + e + "\n",
         0,
         Row(a, "1,0,1,2"),
         ""},
        {"an exclude on a folder of the path",
         {"--exclude-dir", "sub"},
         a + "\n" + c + "\n",
         0,
         Row(a, "1,0,1,2"),
         ""},
        {"a folder is scanned",
         {"--exclude-dir", "sub"},
         At("tree") + "\n",
         0,
         Row(a, "1,0,1,2") + Row(e, "1,0,1,2"),
         hppNote},
        {"a related extension is noted", {}, hpp + "\n", 0, "", hppNote},
        {"and taken with --ext", {"--ext", "hpp"}, hpp + "\n", 0, Row(hpp, "1,0,1,2"), ""},
        {"notes silenced", {"--quiet"}, hpp + "\n", 0, "", ""},
        {"lines written on Windows",
         {},
         a + "\r\n" + e + "\r\n",
         0,
         Row(a, "1,0,1,2") + Row(e, "1,0,1,2"),
         ""},
        {"a CR ends no NUL-separated path",
         {"--null"},
         a + "\r\0"s,
         2,
         "",
         "kelvane-cli: " + a + "\\x0D: No such file or directory\n"},
        {"a file argument beside the list",
         {png},
         a + "\n",
         0,
         Row(a, "1,0,1,2") + Row(png, "1,0,1,2"),
         ""},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"--encoding", "utf-8",        "--format",
                                         "csv",        "--files-from", "-"};
        args.insert(args.end(), row.m_args.begin(), row.m_args.end());
        const Result result = Run(args, row.m_list);
        EXPECT_EQ(result.m_nExit, row.m_nExit) << row.m_name << ": " << result.m_strErr;
        EXPECT_EQ(result.m_strOut, std::string(kHeader) + row.m_out) << row.m_name;
        EXPECT_EQ(result.m_strErr, row.m_err) << row.m_name;
    }
}

// `find . -name '*.c'` lists every path behind "./", and `../` leads to a list's own tree
// from beside it: the excludes see such a path as a scan of that folder would show it.
TEST_F(CollectionTest, ListedPathsBehindDotsAreExcludedAsAScanExcludes) {
    for (const char* file : {"tree/src/m.c", "tree/src/thirdparty/t.c", "tree/.hidden/h.c"}) {
        WriteFile(file, "x;\n");
    }
    m_workingFolder = At("tree");
    const std::string list = "./src/m.c\n./src/thirdparty/t.c\n./.hidden/h.c\n";
    const std::string kept = Row("./src/m.c", "1,0,1,2");
    const struct {
        const char* m_name;
        std::vector<std::string> m_args;
        std::string m_list;
        std::string m_out;
    } rows[] = {
        {"hidden folders, not the list's own",
         {"--exclude", ".*"},
         list,
         kept + Row("./src/thirdparty/t.c", "1,0,1,2")},
        {"a path below the folder",
         {"--exclude", "src/thirdparty"},
         list,
         Row("./.hidden/h.c", "1,0,1,2") + kept},
        {"anchored",
         {"--exclude", "./src/thirdparty/"},
         list,
         Row("./.hidden/h.c", "1,0,1,2") + kept},
        {"--exclude-dir with a path",
         {"--exclude-dir", "src/thirdparty", "--exclude-dir", ".hidden"},
         list,
         kept},
        {"doubled dots and separators",
         {"--exclude", "./src/thirdparty"},
         ".//./src/m.c\n././src/thirdparty/t.c\n",
         Row(".//./src/m.c", "1,0,1,2")},
        {"a list beside its tree",
         {"--exclude", "tree/src/thirdparty", "--exclude", ".*"},
         "../tree/src/m.c\n../tree/src/thirdparty/t.c\n../tree/.hidden/h.c\n",
         Row("../tree/src/m.c", "1,0,1,2")},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"--format", "csv", "--files-from", "-"};
        args.insert(args.end(), row.m_args.begin(), row.m_args.end());
        const Result result = Run(args, row.m_list);
        EXPECT_EQ(result.m_nExit, 0) << row.m_name << ": " << result.m_strErr;
        EXPECT_EQ(result.m_strOut, std::string(kHeader) + row.m_out) << row.m_name;
        EXPECT_EQ(result.m_strErr, "") << row.m_name;
    }
}

// git lists the index; what the work tree lacks is left out with a note, submodules too
// unless their files are asked for, and a repository without a work tree is an error.
TEST_F(CollectionTest, GitListsWhatIsInTheWorkTree) {
    if (!HaveGit()) {
        GTEST_SKIP() << "no git";
    }
    const std::string sub = MakeRepo("subsource", "s.c");
    const std::string repo = MakeRepo("repo");
    WriteFile("repo/gone.c", "g;\n");
    WriteFile("repo/img.png", "\x89PNG\r\n");
    WriteFile("repo/x.hpp", "h;\n");
    WriteFile("repo/.gitignore", "i.c\n");
    Git(repo, "add gone.c img.png x.hpp .gitignore");
    Git(repo, "submodule add -q " + Quoted(sub) + " sub");
    Git(repo, "commit -qm more");
    fs::remove(m_root / "repo/gone.c");
    WriteFile("repo/u.c", "u;\n");
    WriteFile("repo/i.c", "i;\n");
    Shell("git clone -q --bare " + Quoted(repo) + " " + Quoted(At("bare.git")));
    Shell("git clone -q " + Quoted(repo) + " " + Quoted(At("clone")) + " 2>/dev/null");

    const std::string gone = "kelvane-cli: left out 1 tracked file that is not in the work tree\n";
    const std::string submodule =
        "kelvane-cli: left out 1 submodule: add --recurse-submodules to count its files\n";
    const std::string hpp =
        "kelvane-cli: passed over 1 file that C/C++ often uses (.hpp 1): add --ext hpp to count "
        "it\n";
    const std::string a = Row(repo + "/a.c", "1,0,1,2");
    const struct {
        const char* m_name;
        std::vector<std::string> m_args;
        int m_nExit;
        std::string m_out;
        std::string m_err;
    } rows[] = {
        {"tracked files", {repo}, 0, a, gone + submodule + hpp},
        {"and the submodules' files",
         {"--recurse-submodules", repo},
         0,
         a + Row(repo + "/sub/s.c", "1,0,1,2"),
         gone + hpp},
        {"and untracked files not ignored",
         {"--others", repo},
         0,
         a + Row(repo + "/u.c", "1,0,1,2"),
         gone + submodule + hpp},
        {"notes silenced", {"-q", repo}, 0, a, ""},
        {"a submodule not checked out",
         {"--recurse-submodules", At("clone")},
         0,
         Row(At("clone/a.c"), "1,0,1,2") + Row(At("clone/gone.c"), "1,0,1,2"),
         "kelvane-cli: left out 1 submodule that is not checked out\n" + hpp},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"--encoding", "utf-8", "--format", "csv", "--git"};
        args.insert(args.end(), row.m_args.begin(), row.m_args.end());
        const Result result = Run(args);
        EXPECT_EQ(result.m_nExit, row.m_nExit) << row.m_name << ": " << result.m_strErr;
        EXPECT_EQ(result.m_strOut, std::string(kHeader) + row.m_out) << row.m_name;
        EXPECT_EQ(result.m_strErr, row.m_err) << row.m_name;
    }

    for (const std::string& noWorkTree : {At("bare.git"), repo + "/.git"}) {
        const Result result = Run({"--format", "csv", "--git", noWorkTree});
        EXPECT_EQ(result.m_nExit, 2) << noWorkTree;
        EXPECT_EQ(result.m_strOut, kHeader) << noWorkTree;
        EXPECT_NE(result.m_strErr.find("kelvane-cli: " + noWorkTree + ": "), std::string::npos)
            << result.m_strErr;
    }
}

// Settings and hooks planted in a repository, each of which would run a command that leaves
// a marker file: the count goes on as ever, and the marker never appears.
TEST_F(CollectionTest, GitRunsNoProgramTheRepositoryNames) {
    if (!HaveGit()) {
        GTEST_SKIP() << "no git";
    }
    const std::string marker = At("marker");
    const std::string plant = "touch " + Quoted(marker) + "; false";
    WriteFile("evil.cfg", "[core]\n\tfsmonitor = " + plant + "\n");
    WriteFile("hooks/post-index-change", "#!/bin/sh\ntouch " + Quoted(marker) + "\n");
    fs::permissions(m_root / "hooks/post-index-change", fs::perms::owner_all);
    const std::string sub = MakeRepo("subsource", "s.c");
    const struct {
        const char* m_name;
        std::string m_git;  // run in the repository ("@R" in it) by sh: plants the setting
        std::vector<std::string> m_args;
        bool m_bGitRunsIt;  // a plain `git ls-files` there leaves the marker
    } rows[] = {
        {"fsmonitor in the config", "config core.fsmonitor " + Quoted(plant), {}, true},
        {"fsmonitor in an included file",
         "config include.path " + Quoted(At("evil.cfg")),
         {},
         true},
        {"fsmonitor under includeIf",
         "config includeIf.gitdir:@R/.path " + Quoted(At("evil.cfg")),
         {},
         true},
        {"fsmonitor in the work tree's config",
         "config extensions.worktreeConfig true && git config --worktree core.fsmonitor " +
             Quoted(plant),
         {},
         true},
        {"fsmonitor of an untracked listing",
         "config core.fsmonitor " + Quoted(plant),
         {"--others"},
         true},
        {"post-index-change in .git/hooks, untracked cache on",
         "config core.untrackedCache true && cp " + Quoted(At("hooks/post-index-change")) +
             " .git/hooks/",
         {"--others"},
         false},
        {"post-index-change in core.hooksPath",
         "config core.hooksPath " + Quoted(At("hooks")),
         {"--others"},
         false},
        {"pagers",
         "config core.pager " + Quoted(plant) + " && git config pager.ls-files " + Quoted(plant),
         {},
         false},
        {"fsmonitor in a submodule's config",
         "submodule add -q " + Quoted(sub) + " sub && git -C sub config core.fsmonitor " +
             Quoted(plant),
         {"--recurse-submodules"},
         true},
    };
    int n = 0;
    for (const auto& row : rows) {
        const std::string repo = MakeRepo("r" + std::to_string(++n));
        std::string plantIt = row.m_git;
        for (std::size_t at; (at = plantIt.find("@R")) != std::string::npos;) {
            plantIt.replace(at, 2, repo);
        }
        // `cd` so that the plant's own "git" and "cp" run in the repository.
        Shell("cd " + Quoted(repo) + " && git -c protocol.file.allow=always " + plantIt +
              " >/dev/null 2>&1");
        fs::remove(marker);
        std::vector<std::string> args = {"--format", "csv", "--git"};
        args.insert(args.end(), row.m_args.begin(), row.m_args.end());
        args.push_back(repo);
        const Result result = Run(args);
        EXPECT_FALSE(fs::exists(marker)) << row.m_name;
        EXPECT_EQ(result.m_nExit, 0) << row.m_name << ": " << result.m_strErr;
        EXPECT_EQ(result.m_strOut.substr(0, kHeader.size() + repo.size() + 4),
                  std::string(kHeader) + repo + "/a.c")
            << row.m_name;
        if (row.m_bGitRunsIt) {
            // The plant works: the user's own git runs it.
            std::string args = "ls-files";
            for (const std::string& arg : row.m_args) {
                args += arg == "--others" ? " --others" : " " + arg;
            }
            std::system(("git -C " + Quoted(repo) + " " + args + " >/dev/null 2>&1").c_str());
            EXPECT_TRUE(fs::exists(marker)) << row.m_name;
        }
    }
}

// A pipe, a FIFO or "-" named by the user is read to its end; whatever a named file or a
// file of a tree is that cannot be read, it is said, never shown as an empty file.
TEST_F(CollectionTest, NamedStreamsAreReadAndUnreadFilesReported) {
    WriteFile("tree/a.c", "x;\n");
    ASSERT_EQ(::mkfifo(At("fifo.c").c_str(), 0600), 0);
    fs::create_symlink("nowhere.c", m_root / "tree/dead.c");
    fs::create_directories(m_root / "loops");
    fs::create_symlink("loop.c", m_root / "loops/loop.c");
    // The FIFO's writer waits for the program to open it.
    std::thread writer([&] {
        std::ofstream fifo(At("fifo.c"), std::ios::binary);
        fifo << "y;\n// c\n";
    });
    const Result fifo = Run({"--format", "csv", At("fifo.c")});
    writer.join();
    EXPECT_EQ(fifo.m_nExit, 0) << fifo.m_strErr;
    EXPECT_EQ(fifo.m_strOut, std::string(kHeader) + Row(At("fifo.c"), "1,1,1,3"));

    const std::string input = "y;\n// c\n";
    const std::string header(kHeader);
    const struct {
        const char* m_name;
        std::vector<std::string> m_args;
        int m_nExit;
        std::string m_out;
        std::string m_err;
    } rows[] = {
        {"standard input as -", {"-"}, 0, header + "-,-,1,1,1,3\n", ""},
        {"a pipe by its name", {"/dev/stdin"}, 0, header + "/dev/stdin,stdin,1,1,1,3\n", ""},
        {"- as the list and a file at once",
         {"--files-from", "-", "-"},
         2,
         "",
         "kelvane-cli: standard input cannot be both the list of --files-from - and the file - "
         "to count\n"},
        {"a device by its name",
         {"/dev/null"},
         1,
         header + "/dev/null,null,0,0,0,0\n",
         "kelvane-cli: /dev/null: not a regular file: not read\n"},
        {"a link that loops in a tree",
         {At("loops")},
         1,
         header + Row(At("loops/loop.c"), "0,0,0,0"),
         "kelvane-cli: " + At("loops/loop.c") + ": Too many levels of symbolic links\n"},
        {"a link to nothing in a tree",
         {At("tree")},
         1,
         header + Row(At("tree/a.c"), "1,0,1,2") + Row(At("tree/dead.c"), "0,0,0,0"),
         "kelvane-cli: " + At("tree/dead.c") + ": No such file or directory\n"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"--format", "csv"};
        args.insert(args.end(), row.m_args.begin(), row.m_args.end());
        const Result result = Run(args, input);
        EXPECT_EQ(result.m_nExit, row.m_nExit) << row.m_name << ": " << result.m_strErr;
        EXPECT_EQ(result.m_strOut, row.m_out) << row.m_name;
        EXPECT_EQ(result.m_strErr, row.m_err) << row.m_name;
    }
}

// With every language counted, a script without an extension counts in the language its
// "#!" line names, and the files no language takes are told; a FIFO named so is never
// opened for its first line.
TEST_F(CollectionTest, ScriptsCountByTheirFirstLineAndUnknownFilesAreTold) {
    WriteFile("tree/tool", "#!/usr/bin/env python3\n# c\nx = 1\n");
    WriteFile("tree/configure", "#! /bin/sh\necho x\n");
    WriteFile("tree/LICENSE", "text\n");
    WriteFile("tree/data.bin", "#!/bin/sh\n");
    ASSERT_EQ(::mkfifo(At("tree/pipe").c_str(), 0600), 0);
    const Result result =
        Run({"--lang", "all", "--format", "csv", "--encoding", "utf-8", At("tree")});
    EXPECT_EQ(result.m_nExit, 0) << result.m_strErr;
    EXPECT_EQ(result.m_strOut, "path,name,language,code,comment,blank,total\n" +
                                   At("tree/configure") + ",configure,Shell,1,1,1,3\n" +
                                   At("tree/tool") + ",tool,Python,1,2,1,4\n");
    EXPECT_EQ(result.m_strErr, "kelvane-cli: passed over 3 unknown files\n");
}

// git's listing is told the same way: the tracked files no language takes.
TEST_F(CollectionTest, GitListingsTellUnknownFilesWithEveryLanguage) {
    if (!HaveGit()) {
        GTEST_SKIP() << "no git";
    }
    const std::string repo = MakeRepo("repo", "a.py");
    WriteFile("repo/img.png", "\x89PNG\r\n");
    WriteFile("repo/COPYING", "text\n");
    WriteFile("repo/skip.dat", "x\n");
    Git(repo, "add img.png COPYING skip.dat");
    Git(repo, "commit -qm more");
    const Result all = Run({"--git", "--lang", "all", "--exclude", "*.dat", "--summary", repo});
    EXPECT_EQ(all.m_nExit, 0) << all.m_strErr;
    EXPECT_EQ(all.m_strErr, "kelvane-cli: passed over 2 unknown files\n");
    const Result python = Run({"--git", "--lang", "py", "--summary", repo});
    EXPECT_EQ(python.m_strErr, "");
}

// Files whose extensions the counted languages commonly use, though the run does not take
// them, are told at the end with the --ext words that would count them; the same for every
// number of jobs.
TEST_F(CollectionTest, PassedOverRelatedExtensionsAreNoted) {
    for (const char* name :
         {"cpp/a.cpp", "cpp/s/b.hpp", "cpp/t/c.hpp", "cpp/t/d.inl", "cpp/notes.txt", "vb/F.frm",
          "vb/M.bas", "vb/s/C.ctl", "vb/D.Dsr", "java/A.java", "java/B.JAV"}) {
        WriteFile(fs::path("tree") / name, "x\n");
    }
    const std::string cpp = At("tree/cpp");
    const std::string vb = At("tree/vb");
    const struct {
        const char* m_name;
        std::vector<std::string> m_args;
        std::string m_err;
    } rows[] = {
        {"a C++ tree",
         {cpp},
         "passed over 3 files that C/C++ often uses (.hpp 2, .inl 1): add --ext hpp,inl to count "
         "them\n"},
        {"the same on threads",
         {"--jobs", "8", cpp},
         "passed over 3 files that C/C++ often uses (.hpp 2, .inl 1): add --ext hpp,inl to count "
         "them\n"},
        {"some taken by --ext",
         {"--ext", "HPP", cpp},
         "passed over 1 file that C/C++ often uses (.inl 1): add --ext inl to count it\n"},
        {"excluded files are no news",
         {"--exclude", "*.inl", cpp},
         "passed over 2 files that C/C++ often uses (.hpp 2): add --ext hpp to count them\n"},
        {"a VB6 tree",
         {"--lang", "basic", vb},
         "passed over 3 files that Basic often uses (.bas 1, .ctl 1, .dsr 1): add --ext "
         "bas,ctl,dsr to count them\n"},
        {"a language that is not the first",
         {"--lang", "c,basic", vb},
         "passed over 3 files that Basic often uses (.bas 1, .ctl 1, .dsr 1): add --ext "
         "basic=bas,ctl,dsr to count them\n"},
        {"Java",
         {"--lang", "java", At("tree/java")},
         "passed over 1 file that JAVA often uses (.jav 1): add --ext jav to count it\n"},
        {"every one taken",
         {"--lang", "all", "--ext", "hpp,inl", "--ext", "basic=bas,ctl,dsr", "--ext", "java=jav",
          At("tree")},
         "passed over 1 unknown file\n"},
        {"notes silenced", {"-q", cpp}, ""},
    };
    for (const auto& row : rows) {
        const Result result = Run(row.m_args);
        EXPECT_EQ(result.m_nExit, 0) << row.m_name << ": " << result.m_strErr;
        EXPECT_EQ(result.m_strErr, row.m_err.empty() ? "" : "kelvane-cli: " + row.m_err)
            << row.m_name;
    }
}

// git quotes a bare repository's path raw in its refusal, masking only C0 controls: its
// messages come through the counter's escape, as the counter's own do (git's line is
// the one that quotes the path).
TEST_F(CollectionTest, GitsMessagesShowNamesEscaped) {
    if (!HaveGit()) {
        GTEST_SKIP() << "no git";
    }
    const struct {
        const char* m_name;
        std::string m_raw;
        std::string m_shown;
    } rows[] = {
        {"right-to-left override", "\xE2\x80\xAE", "\\xE2\\x80\\xAE"},
        {"right-to-left isolate", "\xE2\x81\xA7", "\\xE2\\x81\\xA7"},
        {"paragraph separator", "\xE2\x80\xA9", "\\xE2\\x80\\xA9"},
        {"a C1 control that is no UTF-8", "\x9B", "\\x9B"},
    };
    for (const auto& row : rows) {
        const std::string bare = At("bare" + row.m_raw + "x.git");
        Shell("git init -q --bare " + Quoted(bare));
        const Result result = Run({"--encoding", "utf-8", "--git", bare});
        EXPECT_EQ(result.m_nExit, 2) << row.m_name;
        EXPECT_EQ(result.m_strErr.find(row.m_raw), std::string::npos)
            << row.m_name << ": " << result.m_strErr;
        EXPECT_NE(result.m_strErr.find("bare" + row.m_shown + "x.git'"), std::string::npos)
            << row.m_name << ": " << result.m_strErr;
    }
}

// git's warnings quote names from the tree; git turns ASCII controls into '?' itself, but
// not U+202E or a C1 control. A folder's .gitignore that is a link is refused with a warning
// (git 2.32 on), even for root.
TEST_F(CollectionTest, GitWarningsOfOthersShowNamesEscaped) {
    if (!HaveGit()) {
        GTEST_SKIP() << "no git";
    }
    const std::string repo = MakeRepo("repo");
    const std::string folder =
        "e\x1B]0;x\x07"
        "\xE2\x80\xAE"
        "\xC2\x9B"
        "z";
    WriteFile(fs::path("repo") / folder / "b.c", "y;\n");
    fs::create_symlink("nowhere", m_root / "repo" / folder / ".gitignore");
    const std::string direct = At("git-stderr");
    std::system(("git -C " + Quoted(repo) + " ls-files --others --exclude-standard >/dev/null 2>" +
                 Quoted(direct))
                    .c_str());
    if (ReadWhole(direct).find("\xE2\x80\xAE") == std::string::npos) {
        GTEST_SKIP() << "this git does not warn of a linked .gitignore";
    }
    const Result result = Run({"--format", "csv", "--git", "--others", repo});
    EXPECT_EQ(result.m_nExit, 0) << result.m_strErr;
    EXPECT_EQ(result.m_strErr.rfind("kelvane-cli: git: warning: ", 0), 0u) << result.m_strErr;
    EXPECT_NE(result.m_strErr.find("\\xE2\\x80\\xAE\\xC2\\x9Bz/.gitignore"), std::string::npos)
        << result.m_strErr;
    EXPECT_EQ(result.m_strErr.find_first_of("\x1B\x07"), std::string::npos) << result.m_strErr;
    EXPECT_EQ(result.m_strErr.find("\xE2\x80\xAE"), std::string::npos) << result.m_strErr;
    EXPECT_EQ(result.m_strErr.find("\xC2\x9B"), std::string::npos) << result.m_strErr;
}

// A stand-in git first on PATH writes what a row gives to its standard error: ESC and BEL
// too, which git itself would have turned into '?'. Each line shows escaped, in git's order,
// before the counter's own words on the outcome, under --quiet as well.
TEST_F(CollectionTest, GitMessagesArePassedOnLineByLine) {
    const fs::path bin = m_root / "bin";
    fs::create_directories(bin);
    WriteFile("bin/git",
              "#!/bin/sh\n"
              "while [ \"$1\" != -C ]; do shift; done\n"
              "folder=$2\n"
              "shift 2\n"
              "if [ \"$1\" = rev-parse ]; then echo true; exit 0; fi\n"
              "cat \"$folder/errors\" >&2\n"
              "printf '100644 0123456789012345678901234567890123456789 0\\ta.c\\0'\n"
              "exit \"$(cat \"$folder/status\")\"\n");
    fs::permissions(bin / "git", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    const std::string savedPath = path != nullptr ? path : "";
    ::setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);

    WriteFile("repo/a.c", "x;\n");
    const std::string repo = At("repo");
    const std::string failed =
        "kelvane-cli: " + repo + ": git ls-files failed with exit status 128\n";
    const struct {
        const char* m_name;
        std::vector<std::string> m_args;
        std::string m_errors;  // what git writes to its standard error
        int m_nStatus;         // and its exit status
        int m_nExit;
        std::string m_err;
    } rows[] = {
        {"a warning quoting a hostile folder",
         {},
         "warning: could not open directory 'e\x1B]0;x\x07/': Permission denied\n",
         0,
         0,
         "kelvane-cli: git: warning: could not open directory 'e\\x1B]0;x\\x07/': Permission "
         "denied\n"},
        {"bidi and C1 controls under --quiet",
         {"--quiet"},
         "warning: a\xE2\x80\xAE"
         "b\xC2\x9B"
         "c\n",
         0,
         0,
         "kelvane-cli: git: warning: a\\xE2\\x80\\xAEb\\xC2\\x9Bc\n"},
        {"lines in git's order, then the failure",
         {},
         "error: one\r\n\nfatal: two\x1B[2J",
         128,
         2,
         "kelvane-cli: git: error: one\nkelvane-cli: git: fatal: two\\x1B[2J\n" + failed},
        {"a CR inside a line", {}, "a\rb\n", 0, 0, "kelvane-cli: git: a\\x0Db\n"},
        {"nothing to say", {}, "", 0, 0, ""},
    };
    for (const auto& row : rows) {
        WriteFile("repo/errors", row.m_errors);
        WriteFile("repo/status", std::to_string(row.m_nStatus));
        std::vector<std::string> args = {"--format", "csv", "--git", repo};
        args.insert(args.end(), row.m_args.begin(), row.m_args.end());
        const Result result = Run(args);
        EXPECT_EQ(result.m_nExit, row.m_nExit) << row.m_name << ": " << result.m_strErr;
        EXPECT_EQ(result.m_strErr, row.m_err) << row.m_name;
        if (row.m_nExit == 0) {
            EXPECT_EQ(result.m_strOut, std::string(kHeader) + Row(repo + "/a.c", "1,0,1,2"))
                << row.m_name;
        }
    }

    // More than is kept: the first lines, whole, and a note of the cut.
    std::string many;
    for (int i = 0; many.size() <= 64 * 1024; ++i) {
        many += "warning: " + std::to_string(i) + "\n";
    }
    WriteFile("repo/errors", many);
    WriteFile("repo/status", "0");
    const Result cut = Run({"--git", repo});
    ::setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(cut.m_nExit, 0) << cut.m_strErr;
    EXPECT_EQ(cut.m_strErr.rfind("kelvane-cli: git: warning: 0\nkelvane-cli: git: warning: 1\n", 0),
              0u);
    const std::string note = "kelvane-cli: git: ... the rest of its messages was left out\n";
    ASSERT_GE(cut.m_strErr.size(), note.size());
    EXPECT_EQ(cut.m_strErr.substr(cut.m_strErr.size() - note.size()), note);
}

// git that cannot be started for want of descriptors is a read error, not a usage one.
TEST_F(CollectionTest, GitShortOfDescriptorsIsAReadError) {
    if (!HaveGit()) {
        GTEST_SKIP() << "no git";
    }
    const std::string repo = MakeRepo("repo");
    const Result result = Run({"--git", repo}, {}, 4);
    EXPECT_EQ(result.m_nExit, 1) << result.m_strErr;
}

}  // namespace
}  // namespace kelvane

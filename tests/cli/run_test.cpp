// Runs the built kelvane-cli on real folders and checks what a user sees: stdout, stderr and
// the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace kelvane {
namespace {

namespace fs = std::filesystem;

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

class RunTest : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kelvane-run-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "tree" / "sub");
    }
    void TearDown() override { fs::remove_all(m_root); }

    void WriteFile(const fs::path& relative, std::string_view bytes) {
        std::ofstream file(m_root / relative, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string At(const fs::path& relative) const { return (m_root / relative).string(); }

    // Runs the program with `args`; stdout goes to `stdoutPath` when one is given. With `env`
    // the program gets only those variables, else this process's.
    Result Run(const std::vector<std::string>& args, const std::string& stdoutPath = "",
               const std::vector<std::string>* env = nullptr) {
        const std::string outPath = stdoutPath.empty() ? At("stdout") : stdoutPath;
        const std::string errPath = At("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<char*> argv;
        std::string program = KELVANE_CLI_PATH;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> envCopies = env != nullptr ? *env : std::vector<std::string>();
        std::vector<char*> envp;
        for (std::string& variable : envCopies) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        pid_t pid = 0;
        Result result;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                                        env != nullptr ? envp.data() : environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        if (spawned != 0) {
            return result;
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (stdoutPath.empty()) {
            result.out = ReadWhole(outPath);
        }
        result.err = ReadWhole(errPath);
        return result;
    }

    fs::path m_root;
};

// The texts follow the locale as gettext picks a catalog: the Chinese source texts unless an
// English one is asked for. C.UTF-8 is always there; LANGUAGE is ignored in the C locale.
TEST_F(RunTest, TextsFollowTheLocale) {
    WriteFile("tree/a.c", "int a;\n// b\n");
    const std::string chinese =
        "文件名  代码行数  注释行数  空行数  总行数\n"
        "a.c            1         1       1       3\n"
        "\n"
        "代码行：1 (S) 百分比：33%\n"
        "注释行：1 (S) 百分比：33%\n"
        "空  行：1 (S) 百分比：34%\n"
        "总行数：3 (S)\n";
    const std::string english =
        "File  Code  Comment  Blank  Total\n"
        "a.c      1        1      1      3\n"
        "\n"
        "Code lines:    1 (33%)\n"
        "Comment lines: 1 (33%)\n"
        "Blank lines:   1 (34%)\n"
        "Total lines:   3\n";
    const struct {
        std::vector<std::string> m_env;
        const std::string& m_expected;
    } rows[] = {
        {{}, chinese},
        {{"LC_ALL=C"}, chinese},
        {{"LANG=POSIX", "LANGUAGE=en"}, chinese},
        {{"LC_ALL=C.UTF-8", "LANGUAGE=en"}, english},
        {{"LANG=C.UTF-8", "LANGUAGE=en_GB:zh_CN"}, english},
        {{"LC_ALL=C.UTF-8", "LANGUAGE=zh_CN:en"}, chinese},
        {{"LC_ALL=C.UTF-8", "LANGUAGE=fr"}, chinese},
    };
    for (const auto& row : rows) {
        const Result result = Run({"--encoding", "utf-8", At("tree")}, "", &row.m_env);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, row.m_expected) << testing::PrintToString(row.m_env);
    }
}

TEST_F(RunTest, FolderScanSortedByNameAsCsv) {
    WriteFile("tree/b.c", "int x;\n");
    WriteFile("tree/sub/A.h", "// note\nint y;");
    WriteFile("tree/notes.txt", "text\n");
    const Result result = Run({"--encoding", "utf-8", "--format", "csv", At("tree")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "path,name,code,comment,blank,total\n" + At("tree/sub/A.h") +
                              ",A.h,1,1,0,2\n" + At("tree/b.c") + ",b.c,1,0,1,2\n");
}

TEST_F(RunTest, FileArgumentsListedWhateverTheirTypeWithFoldersInOneList) {
    WriteFile("tree/m.c", "x;\n");
    WriteFile("notes.txt", "a\nb\n");
    const Result result =
        Run({"--encoding", "utf-8", "--format", "csv", At("notes.txt"), At("tree")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "path,name,code,comment,blank,total\n" + At("tree/m.c") +
                              ",m.c,1,0,1,2\n" + At("notes.txt") + ",notes.txt,2,0,1,3\n");
}

TEST_F(RunTest, LanguageChoosesTheScanFilter) {
    WriteFile("tree/a.c", "x;\n");
    WriteFile("tree/B.java", "x;\n");
    WriteFile("tree/c.frm", "REM a\n");
    const Result java =
        Run({"--encoding", "utf-8", "--format", "csv", "--lang", "JAVA", At("tree")});
    EXPECT_EQ(java.out,
              "path,name,code,comment,blank,total\n" + At("tree/B.java") + ",B.java,1,0,1,2\n");
    const Result basic =
        Run({"--encoding", "utf-8", "--format", "csv", "--lang", "basic", At("tree")});
    EXPECT_EQ(basic.out,
              "path,name,code,comment,blank,total\n" + At("tree/c.frm") + ",c.frm,0,1,1,2\n");
}

TEST_F(RunTest, TableIsTheDefault) {
    WriteFile("tree/main.c", "int main() {\n    return 0; // done\n}\n\n/* end */\n");
    const Result result = Run({"--encoding", "utf-8", At("tree")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "文件名  代码行数  注释行数  空行数  总行数\n"
              "main.c         3         1       2       6\n"
              "\n"
              "代码行：3 (S) 百分比：50%\n"
              "注释行：1 (S) 百分比：17%\n"
              "空  行：2 (S) 百分比：33%\n"
              "总行数：6 (S)\n");
}

TEST_F(RunTest, HostileNamesStayOnTheirRowAndJsonStaysValid) {
    WriteFile("tree/a\nb.c", "x;\n");
    WriteFile("tree/\xFF.c", "x;\n");
    const Result table = Run({"--encoding", "utf-8", At("tree")});
    EXPECT_NE(table.out.find("\na\\x0Ab.c "), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("\n\\xFF.c "), std::string::npos) << table.out;

    const Result json = Run({"--encoding", "utf-8", "--format", "json", At("tree")});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    ASSERT_EQ(parsed["files"].size(), 2u);
    EXPECT_EQ(parsed["files"][0]["name"], "a\nb.c");
    EXPECT_EQ(parsed["files"][1]["name"], "\\xFF.c");
    EXPECT_EQ(parsed["files"][1]["name_escaped"], true);
    EXPECT_EQ(parsed["summary"]["total"], 4);
}

TEST_F(RunTest, MissingPathReportedAfterCountingTheRest) {
    WriteFile("tree/a.c", "x;\n");
    const Result result = Run({"--format", "csv", At("nothing.c"), At("tree")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "kelvane-cli: " + At("nothing.c") + ": No such file or directory\n");
    EXPECT_EQ(result.out,
              "path,name,code,comment,blank,total\n" + At("tree/a.c") + ",a.c,1,0,1,2\n");
}

TEST_F(RunTest, ReadErrorKeepsTheCountsAndExitsOne) {
    // Reading a process's own memory at offset 0 fails with EIO on Linux, from a regular file.
    const std::string failing = "/proc/self/mem";
    if (!fs::is_regular_file(failing)) {
        GTEST_SKIP() << "no " << failing;
    }
    WriteFile("tree/a.c", "x;\n");
    const Result result = Run({"--format", "csv", failing, At("tree")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "kelvane-cli: /proc/self/mem: Read file error\n");
    EXPECT_NE(result.out.find(At("tree/a.c") + ",a.c,1,0,1,2\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("/proc/self/mem,mem,0,0,0,0\n"), std::string::npos) << result.out;

    const Result alsoMissing = Run({failing, At("nothing")});
    EXPECT_EQ(alsoMissing.exitCode, 2);
}

TEST_F(RunTest, UnopenableFileArgumentsCountAsZero) {
    // A FIFO would block a reader that opened it; it is listed with zeros instead.
    ASSERT_EQ(::mkfifo(At("pipe.c").c_str(), 0600), 0);
    const Result result = Run({"--format", "csv", At("pipe.c")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "path,name,code,comment,blank,total\n" + At("pipe.c") + ",pipe.c,0,0,0,0\n");
}

TEST_F(RunTest, FailedWriteIsReported) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    WriteFile("tree/a.c", "x;\n");
    const Result result = Run({At("tree")}, "/dev/full");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("kelvane-cli: write error on standard output"), std::string::npos)
        << result.err;
}

TEST_F(RunTest, EveryNumberOfJobsGivesTheSameBytes) {
    // A tree of many files, equal names in different folders (their order is that of
    // discovery), hostile contents, and, where the system has one, files whose reading fails
    // (their messages must come in list order whatever thread counted them).
    const std::string_view bodies[] = {
        "int a;\n// c\n\n/* b\n*/ x;\n",
        "a\r\n\r\n/* open",
        std::string_view("x\0y\n\0\n", 6),
        "/**//**/ y\n\x1A"
        "after\n",
        "",
    };
    const std::string longLine(70000, 'x');
    for (int folder = 0; folder < 6; ++folder) {
        const fs::path dir = fs::path("tree") / "d" += std::to_string(folder);
        fs::create_directories(m_root / dir);
        for (int i = 0; i < 40; ++i) {
            std::string name = std::to_string(i % 25);
            name.insert(0, 1, 'f').append(i % 2 ? ".c" : ".h");
            std::string body(bodies[(folder + i) % 5]);
            if (i == 7) {
                body += longLine;
            }
            WriteFile(dir / name, body);
        }
    }
    const bool failing = fs::is_regular_file("/proc/self/mem");
    if (failing) {
        for (const char* name : {"e2.c", "e1.c", "e3.c"}) {
            fs::create_symlink("/proc/self/mem", m_root / "tree" / name);
        }
    }
    for (const char* format : {"table", "csv", "json"}) {
        const Result one = Run(
            {"--encoding", "utf-8", "--format", format, "--jobs", "1", At("tree"), At("missing")});
        EXPECT_EQ(one.exitCode, 2) << format;
        EXPECT_NE(one.out.find("f24.h"), std::string::npos) << format;
        if (failing) {
            std::string expected = "kelvane-cli: ";
            expected.append(At("missing")).append(": No such file or directory\n");
            for (const char* name : {"tree/e1.c", "tree/e2.c", "tree/e3.c"}) {
                expected.append("kelvane-cli: ").append(At(name)).append(": Read file error\n");
            }
            EXPECT_EQ(one.err, expected);
        }
        for (const char* jobs : {"2", "8", "64"}) {
            const Result many = Run({"--encoding", "utf-8", "--format", format, "--jobs", jobs,
                                     At("tree"), At("missing")});
            EXPECT_EQ(many.exitCode, one.exitCode) << format << " jobs " << jobs;
            EXPECT_EQ(many.out, one.out) << format << " jobs " << jobs;
            EXPECT_EQ(many.err, one.err) << format << " jobs " << jobs;
        }
    }
}

TEST_F(RunTest, HelpVersionAndBadOptions) {
    const Result help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--lang"), std::string::npos);

    const Result version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "kelvane-cli 1.0.0.1\n");

    const Result noJobs = Run({"--jobs", "0", At("tree")});
    EXPECT_EQ(noJobs.exitCode, 2);
    EXPECT_NE(noJobs.err.find("--jobs"), std::string::npos) << noJobs.err;

    const Result bad = Run({"--format", "xml", At("tree")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("Usage:"), std::string::npos) << bad.err;

    const Result none = Run({});
    EXPECT_EQ(none.exitCode, 2);
}

}  // namespace
}  // namespace kelvane

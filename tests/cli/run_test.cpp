// Runs the built kelvane-cli on real folders and checks what a user sees: stdout, stderr and
// the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/language.h"
#include "res/version.h"
#include "tests/cli/report_schema_check.h"

// The variables of this process, which Run hands on when it is given no others. POSIX leaves the
// declaration to the program, and it must stand outside the namespace to name the C library's
// variable.
extern char** environ;

namespace kelvane {
namespace {

namespace fs = std::filesystem;

// "c|java|basic|...|all": the usage line's language words, one per row the desktop program
// offers, the rest left to --help.
std::string UsageLanguages() {
    std::string words;
    for (const LanguageRow& row : ComboLanguages()) {
        // A bar follows every word, the last one too, so the closing "...|all" is joined on
        // without a separator of its own.
        words += std::string(row.m_names.front()) + "|";
    }
    return words + "...|all";
}

// What one run left behind. exitCode stays -1 when the program could not be started, and out stays
// empty when the caller sent stdout to a path of its own.
struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Reads in binary so that line ends and NUL bytes arrive as written. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test a fresh folder with tree/sub in it and the means to run the program there. The
// captured stdin, stdout and stderr are files directly in m_root, beside tree, so a scan of tree
// does not count them. Tests that compare messages in English call UseEnglish before their first
// run; the others expect the Chinese texts.
class RunTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the name it chose over the X's, so this has to be an array that can be
        // changed, not a pointer to a literal.
        char pattern[] = "/tmp/kelvane-run-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "tree" / "sub");
    }
    void TearDown() override {
        fs::remove_all(m_root);
        // Puts back what UseEnglish replaced, since the next test may run in the same process. A
        // variable that was not set before is removed, which is not the same as setting it to
        // nothing.
        for (const auto& [name, value] : m_savedLocale) {
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }

    // The runs that follow inherit an English locale, for tests that check the program's
    // messages in their English form.
    void UseEnglish() {
        // The old values are copied before they are replaced, because the pointer from getenv need
        // not survive setenv. Call this once in a test: a second call would save the English
        // values behind the first ones, and TearDown, going front to back, would end with those in
        // place.
        for (const char* name : {"LC_ALL", "LANGUAGE"}) {
            const char* value = std::getenv(name);
            m_savedLocale.emplace_back(
                name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::setenv("LANGUAGE", "en", 1);
    }

    // Writes the bytes by their length, so NUL bytes and carriage returns reach the file
    // unchanged. The folder must exist already, as ofstream makes none.
    void WriteFile(const fs::path& relative, std::string_view bytes) {
        std::ofstream file(m_root / relative, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Full path of something in the test folder, as it appears in the program's output. A slash at
    // the end is kept, which SortKeysAndTies uses to cut the prefix off.
    std::string At(const fs::path& relative) const { return (m_root / relative).string(); }

    // Runs the program with `args`; stdout goes to `stdoutPath` when one is given. With `env`
    // the program gets only those variables, else this process's.
    Result Run(const std::vector<std::string>& args, const std::string& stdoutPath = "",
               const std::vector<std::string>* env = nullptr, const std::string& stdinPath = "") {
        // Both capture files have fixed names and are truncated by the next run, so a Result holds
        // their contents and not their paths.
        const std::string outPath = stdoutPath.empty() ? At("stdout") : stdoutPath;
        const std::string errPath = At("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // Without an input file the program reads /dev/null, so a run that turns to stdin by
        // mistake sees its end at once and does not wait on a terminal.
        posix_spawn_file_actions_addopen(
            &actions, 0, stdinPath.empty() ? "/dev/null" : stdinPath.c_str(), O_RDONLY, 0);
        std::vector<char*> argv;
        std::string program = KELVANE_CLI_PATH;
        argv.push_back(program.data());
        // posix_spawn wants pointers to char that is not const, hence the copies. They must
        // outlive the call, and the pointers are taken after the vector is complete, so that no
        // growth moves the strings.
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
        // The closing null pointer is needed even for an empty list of variables: a test may pass
        // one, and the program then starts with no environment at all.
        envp.push_back(nullptr);
        pid_t pid = 0;
        Result result;
        // The program is started by its path, with no search through PATH. A failure comes back as
        // the return value and not in errno, which is why that value is what the check below looks
        // at.
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                                        env != nullptr ? envp.data() : environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        if (spawned != 0) {
            return result;
        }
        int status = 0;
        // A signal arriving in this process can interrupt the wait; it is then taken up again, so
        // that status is really filled in.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A program ended by a signal gets 128 plus the signal's number, as in a shell: 11 becomes
        // 139. No test expects such a status, so a crash fails the comparison of exit codes.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // Read after the wait, when the program can write no more. A path given by the caller is
        // not read back: /dev/full, for one, would yield NUL bytes without end.
        if (stdoutPath.empty()) {
            result.out = ReadWhole(outPath);
        }
        result.err = ReadWhole(errPath);
        return result;
    }

    // The input goes through a file in place of a pipe, so a program that stops reading early
    // cannot block this process.
    Result RunWithInput(const std::vector<std::string>& args, std::string_view input) {
        WriteFile("stdin", input);
        return Run(args, "", nullptr, At("stdin"));
    }

    fs::path m_root;
    // Filled by UseEnglish and emptied into the environment by TearDown. A missing value stands
    // for a variable that was not set.
    std::vector<std::pair<const char*, std::optional<std::string>>> m_savedLocale;
};

// The texts follow the locale as gettext picks a catalog: the Chinese source texts unless an
// English one is asked for. C.UTF-8 is always there; LANGUAGE is ignored in the C locale.
TEST_F(RunTest, TextsFollowTheLocale) {
    // Two lines of text count as three: the line feed at the end opens one more, empty line, and
    // it is counted as blank. Many expected figures below rest on this. The three equal shares are
    // shown as 33, 33 and 34, which add up to 100.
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
        // The whole environment of the run, not an addition to it, so the locale of the machine
        // running the test has no say. The rows expect a LANGUAGE list to be read from the front:
        // zh_TW:en gives Chinese, en_GB:zh_CN English, and fr, for which there is no catalog, the
        // Chinese source texts. They expect the same under LC_ALL=C and LANG=POSIX.
        std::vector<std::string> m_env;
        const std::string& m_expected;
    } rows[] = {
        {{}, chinese},
        {{"LC_ALL=C"}, chinese},
        {{"LANG=POSIX", "LANGUAGE=en"}, english},
        {{"LC_ALL=C", "LANGUAGE=en_US.UTF-8:zh"}, english},
        {{"LC_ALL=C", "LANGUAGE=zh_TW:en"}, chinese},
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

    // The command line's own texts come from the same catalog.
    const std::vector<std::string> en = {"LC_ALL=C.UTF-8", "LANGUAGE=en"};
    // Two languages are asked for so that the summary gets its total row, whose word All is looked
    // for below; with one language there would be none.
    const Result summary = Run({"--summary", "--lang", "c,java", "--paths", At("tree")}, "", &en);
    EXPECT_EQ(summary.out.substr(0, summary.out.find('\n')),
              "Language  Files  Code  Comment  Blank  Total");
    EXPECT_NE(summary.out.find("\nAll           1"), std::string::npos) << summary.out;
    const Result paths = Run({"--paths", At("tree")}, "", &en);
    EXPECT_EQ(paths.out.substr(0, paths.out.find('\n')), "Path  Code  Comment  Blank  Total");
}

// zh_CN.UTF-8 and en_US.UTF-8 built into `folder` (for LOCPATH), since a system may have
// neither installed; false when localedef could not build them.
bool BuildLocales(const fs::path& folder) {
    for (const std::string name : {"zh_CN", "en_US"}) {
        const fs::path locale = folder / (name + ".UTF-8");
        // The path goes to the shell without quotes, so the folder must have no blanks or shell
        // marks in its name. The folders of RunTest have none.
        const std::string command =
            "localedef -i " + name + " -f UTF-8 " + locale.string() + " >/dev/null 2>&1";
        // localedef exits non-zero for mere warnings; the files it wrote tell.
        (void)std::system(command.c_str());
        // The compiled LC_CTYPE file is taken as the sign that a locale was built.
        if (!fs::exists(locale / "LC_CTYPE")) {
            return false;
        }
    }
    return true;
}

// Help and messages come from the catalogs as the table does: the Chinese source texts in
// the C locale and Chinese locales, the English texts of the English catalog elsewhere.
TEST_F(RunTest, HelpAndMessagesFollowTheLocale) {
    const fs::path locales = m_root / "locales";
    fs::create_directories(locales);
    if (!BuildLocales(locales)) {
        GTEST_SKIP() << "localedef could not build zh_CN.UTF-8 and en_US.UTF-8";
    }
    // glibc looks for locales in the folder LOCPATH names. A row's variables are the whole
    // environment of its run, so every row with a built locale has to carry this one.
    const std::string locpath = "LOCPATH=" + locales.string();
    // The usage text follows the message whenever the command line itself is wrong, so it is part
    // of two expected texts in each language. A path that is not there gets its message alone.
    const std::string usageZh =
        "用法：kelvane-cli [--lang " + UsageLanguages() +
        "] [--format table|csv|json|markdown|cloc-yaml|cloc-xml] [选项] PATH...\n"
        "运行 --help 查看更多说明。\n";
    // The C locale reads no catalog, so it gets what the Chinese one gives: the source texts.
    const std::string helpZh =
        "统计源文件的代码行、注释行和空行。文件夹连同其全部子文件夹一起搜索各语言的文件；"
        "文件不论类型都会统计。所有文件一起列出，按名称排序。\n"
        "用法: kelvane-cli [选项] [PATH...]\n\n位置参数:\n";
    const std::string missingZh = ": 没有那个文件或目录\n";
    const std::string noPathZh = "kelvane-cli: 缺少 PATH\n" + usageZh;
    const std::string badExtZh = "kelvane-cli: --ext: java 不在 --lang 的语言之中\n" + usageZh;
    const std::string usageEn =
        "Usage: kelvane-cli [--lang " + UsageLanguages() +
        "] [--format table|csv|json|markdown|cloc-yaml|cloc-xml] [OPTIONS] PATH...\n"
        "Run with --help for more information.\n";
    const struct {
        const char* m_name;
        std::vector<std::string> m_env;
        std::string m_helpStart;  // the first lines of --help
        std::string m_missing;    // a path that is not there
        std::string m_noPath;     // no path at all
        std::string m_badExt;     // --ext for a language not counted
    } rows[] = {
        {"C", {"LANG=C"}, helpZh, missingZh, noPathZh, badExtZh},
        {"zh_CN.UTF-8", {"LANG=zh_CN.UTF-8", locpath}, helpZh, missingZh, noPathZh, badExtZh},
        {"en_US.UTF-8",
         {"LANG=en_US.UTF-8", locpath},
         "Counts the code, comment and blank lines of source files. A folder is searched, with "
         "all its sub-folders, for the files of the languages; a file is counted whatever its "
         "type. All files are listed together, sorted by name.\n"
         "Usage: kelvane-cli [OPTIONS] [PATH...]\n\nPositionals:\n",
         ": No such file or directory\n",
         "kelvane-cli: PATH is required\n" + usageEn,
         "kelvane-cli: --ext: java is not among the languages of --lang\n" + usageEn},
    };
    for (const auto& row : rows) {
        const Result help = Run({"--help"}, "", &row.m_env);
        EXPECT_EQ(help.exitCode, 0) << row.m_name;
        // Just the beginning is compared, up to the heading of the positional arguments, so
        // options can be added or reworded without touching this test.
        EXPECT_EQ(help.out.substr(0, row.m_helpStart.size()), row.m_helpStart) << row.m_name;
        const Result missing = Run({"--format", "csv", At("gone.c")}, "", &row.m_env);
        EXPECT_EQ(missing.exitCode, 2) << row.m_name;
        EXPECT_EQ(missing.err, "kelvane-cli: " + At("gone.c") + row.m_missing) << row.m_name;
        EXPECT_EQ(Run({}, "", &row.m_env).err, row.m_noPath) << row.m_name;
        // The whole of stderr is compared, so a wrong --ext has to end the run before anything is
        // said about the path a.
        EXPECT_EQ(Run({"--ext", "java=jav", "a"}, "", &row.m_env).err, row.m_badExt) << row.m_name;
    }

    // Every text of the English help has its English form: a description left out of the
    // catalog would show up here in Chinese.
    const std::vector<std::string> en = {"LANG=en_US.UTF-8", locpath};
    const std::string help = Run({"--help"}, "", &en).out;
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // as smaller. In UTF-8 those are the bytes of anything beyond ASCII.
    EXPECT_TRUE(std::all_of(help.begin(), help.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x80;
    })) << help;
}

TEST_F(RunTest, FilesFromAList) {
    UseEnglish();
    WriteFile("tree/a.c", "x;\n");
    WriteFile("tree/b c.c", "// c\n");
    // Lies outside tree and is of no type the language takes. In the list it is passed over, while
    // the last row names it as an argument and there it is counted.
    WriteFile("notes.txt", "a\n");
    WriteFile("tree/line\nbreak.c", "y;\n");
    const std::string header = "path,name,code,comment,blank,total\n";
    const struct {
        const char* m_name;
        std::vector<std::string> m_args;
        // What the program finds on stdin. The NUL bytes are added as std::string(1, '\0'),
        // because a literal \"\\0\" appended as a C string would add nothing.
        std::string m_input;
        // A missing path in the list gives 2, yet the files that are there are still counted and
        // printed. An empty list is no error: the result is the header by itself.
        int m_nExit;
        std::string m_out;
        std::string m_err;
    } rows[] = {
        {"lines, a name with a blank, a file the language does not take",
         {"--files-from", "-"},
         At("tree/b c.c") + "\n" + At("notes.txt") + "\n",
         0,
         header + At("tree/b c.c") + ",b c.c,0,1,1,2\n",
         ""},
        {"NUL-separated, a name with a line feed, no final NUL",
         {"--files-from", "-", "--null"},
         At("tree/line\nbreak.c") + std::string(1, '\0') + At("tree/a.c"),
         0,
         header + At("tree/a.c") + ",a.c,1,0,1,2\n\"" + At("tree/line\nbreak.c") +
             "\",\"line\nbreak.c\",1,0,1,2\n",
         ""},
        {"a folder in the list is scanned",
         {"--files-from", "-", "--null"},
         At("tree") + std::string(1, '\0'),
         0,
         header + At("tree/a.c") + ",a.c,1,0,1,2\n" + At("tree/b c.c") + ",b c.c,0,1,1,2\n\"" +
             At("tree/line\nbreak.c") + "\",\"line\nbreak.c\",1,0,1,2\n",
         ""},
        {"empty list", {"--files-from", "-"}, "", 0, header, ""},
        {"only empty lines", {"--files-from", "-"}, "\n\n\n", 0, header, ""},
        {"missing paths reported, the rest counted",
         {"--files-from", "-"},
         At("gone.c") + "\n" + At("tree/a.c") + "\n",
         2,
         header + At("tree/a.c") + ",a.c,1,0,1,2\n",
         "kelvane-cli: " + At("gone.c") + ": No such file or directory\n"},
        {"list and arguments together",
         {"--files-from", "-", At("notes.txt")},
         At("tree/a.c") + "\n",
         0,
         header + At("tree/a.c") + ",a.c,1,0,1,2\n" + At("notes.txt") + ",notes.txt,1,0,1,2\n",
         ""},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"--encoding", "utf-8", "--format", "csv"};
        // The row's own arguments come after the fixed ones, which set the encoding and CSV, so
        // that no guess about the encoding plays a part.
        args.insert(args.end(), row.m_args.begin(), row.m_args.end());
        const Result result = RunWithInput(args, row.m_input);
        EXPECT_EQ(result.exitCode, row.m_nExit) << row.m_name << ": " << result.err;
        EXPECT_EQ(result.out, row.m_out) << row.m_name;
        EXPECT_EQ(result.err, row.m_err) << row.m_name;
    }
}

TEST_F(RunTest, FilesFromAFileThatIsNotThere) {
    // The list's path is told in the same words as a counted path that is not there.
    const Result result = Run({"--files-from", At("no-list")});
    // A list that cannot be opened ends the run before any report: stdout has not even the CSV
    // header. The message is expected in Chinese, since UseEnglish is not called here.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "kelvane-cli: " + At("no-list") + ": 没有那个文件或目录\n");
}

// git ls-files -z piped in gives one JSON document, whatever the names, of the files the
// language takes.
TEST_F(RunTest, GitListPipedInIsOneJsonDocument) {
    WriteFile("tree/a.c", "x;\n");
    WriteFile("tree/sub/b.h", "// b\n");
    WriteFile("tree/README", "text\n");
    // Each name is closed by a NUL, the last one too, as git writes them with -z. README is in the
    // list but of no type the language takes, so two files remain, each with one line of text and
    // one blank, 4 lines in all.
    const std::string list = At("tree/a.c") + std::string(1, '\0') + At("tree/README") +
                             std::string(1, '\0') + At("tree/sub/b.h") + std::string(1, '\0');
    const Result result = RunWithInput({"--format", "json", "--files-from", "-", "--null"}, list);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const nlohmann::json json = test::ParseReport(result.out);
    EXPECT_EQ(json["files"].size(), 2u);
    EXPECT_EQ(json["summary"]["files"], 2);
    EXPECT_EQ(json["summary"]["total"], 4);
}

TEST_F(RunTest, GitTrackedFiles) {
    UseEnglish();
    if (::system("git --version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no git";
    }
    WriteFile("tree/a.c", "x;\n");
    WriteFile("tree/sub/b.h", "// b\n");
    WriteFile("tree/sub/odd name.c", "y;\n");
    WriteFile("tree/notes.txt", "t\n");
    WriteFile("tree/untracked.c", "z;\n");
    const std::string repo = At("tree");
    // With -C the test need not change its own working folder. The name and address are given for
    // this one command, so the commit also works where git has no user set up.
    const std::string git = "git -C '" + repo + "' -c user.name=t -c user.email=t@t ";
    // untracked.c is left out of the add and must not be counted for the folder. notes.txt is
    // tracked and must not be counted either, because the language does not take it.
    ASSERT_EQ(
        ::system((git + "init -q && " + git + "add a.c sub notes.txt && " + git + "commit -qm t")
                     .c_str()),
        0);
    const std::string header = "path,name,code,comment,blank,total\n";
    const struct {
        const char* m_name;
        // The rows show that --git acts on folders: a folder below the top yields just its own
        // part of the repository, --exclude-dir still applies, and a file named beside it is
        // counted although git does not track it.
        std::vector<std::string> m_args;
        std::string m_out;
    } rows[] = {
        {"tracked files the language takes",
         {"--git", repo},
         header + repo + "/a.c,a.c,1,0,1,2\n" + repo + "/sub/b.h,b.h,0,1,1,2\n" + repo +
             "/sub/odd name.c,odd name.c,1,0,1,2\n"},
        {"below a sub-folder",
         {"--git", repo + "/sub/"},
         header + repo + "/sub/b.h,b.h,0,1,1,2\n" + repo + "/sub/odd name.c,odd name.c,1,0,1,2\n"},
        {"excludes apply",
         {"--git", "--exclude-dir", "sub", repo},
         header + repo + "/a.c,a.c,1,0,1,2\n"},
        {"a file argument beside is counted as ever",
         {"--git", repo + "/sub", repo + "/untracked.c"},
         header + repo + "/sub/b.h,b.h,0,1,1,2\n" + repo + "/sub/odd name.c,odd name.c,1,0,1,2\n" +
             repo + "/untracked.c,untracked.c,1,0,1,2\n"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"--encoding", "utf-8", "--format", "csv"};
        args.insert(args.end(), row.m_args.begin(), row.m_args.end());
        const Result result = Run(args);
        EXPECT_EQ(result.exitCode, 0) << row.m_name << ": " << result.err;
        EXPECT_EQ(result.out, row.m_out) << row.m_name;
        if (result.out.starts_with("{")) {
            test::ParseReport(result.out);
        }
    }

    // A folder outside any repository is an error of the call: git's failure is passed on, with
    // exit status 2.
    const Result outside = Run({"--git", At("")});
    EXPECT_EQ(outside.exitCode, 2);
    EXPECT_NE(outside.err.find("git rev-parse failed"), std::string::npos) << outside.err;
}

TEST_F(RunTest, SummaryPerLanguageWithFileCounts) {
    WriteFile("tree/a.c", "x;\n// c\n");
    // A file of a single line feed has two lines, both blank. With a.c, which has one line of each
    // kind, C/C++ comes to 1 code, 1 comment and 3 blank.
    WriteFile("tree/b.h", "\n");
    // Counted just where --ext basic=bas is given, and then together with F.frm. That is why Basic
    // has 2 files in the first table and 1 in the CSV and JSON cases.
    WriteFile("tree/M.bas", "' c\nDim x\n");
    WriteFile("tree/F.frm", "x\n");
    const std::string tree = At("tree");
    const struct {
        const char* m_name;
        // Language rows follow the order of --lang: basic,c puts Basic first, c,basic puts C/C++
        // first. File rows do not: in the last case a.c stands before F.frm, by name. A language's
        // share_percent is its part of all lines, so 5 of 7 gives 71 and 2 of 7 gives 29.
        std::vector<std::string> m_args;
        std::string m_out;
    } rows[] = {
        {"table, several languages",
         {"--summary", "--lang", "all", "--ext", "basic=bas", tree},
         "语言   文件数  代码行数  注释行数  空行数  总行数\n"
         "Basic       2         2         1       2       5\n"
         "C/C++       2         1         1       3       5\n"
         "合计        4         3         2       5      10\n"
         "\n"
         "代码行：3 (S) 百分比：30%\n"
         "注释行：2 (S) 百分比：20%\n"
         "空  行：5 (S) 百分比：50%\n"
         "总行数：10 (S)\n"},
        {"table, one language: no total row",
         {"--summary", tree},
         "语言   文件数  代码行数  注释行数  空行数  总行数\n"
         "C/C++       2         1         1       3       5\n"
         "\n"
         "代码行：1 (S) 百分比：20%\n"
         "注释行：1 (S) 百分比：20%\n"
         "空  行：3 (S) 百分比：60%\n"
         "总行数：5 (S)\n"},
        {"csv",
         {"--summary", "--format", "csv", "--lang", "basic,c", tree},
         "language,files,code,comment,blank,total\n"
         "Basic,1,1,0,1,2\n"
         "C/C++,2,1,1,3,5\n"
         "total,3,2,1,4,7\n"},
        {"json",
         {"--summary", "--format", "json", "--lang", "c,basic", tree},
         "{\n"
         "  \"schema\": 1,\n"
         "  \"program\": \"kelvane-cli\",\n"
         "  \"version\": \"" KELVANE_VERSION "\",\n"
         "  \"summary\": {\"code\":2,\"comment\":1,\"blank\":4,\"total\":7,\"code_percent\":29,"
         "\"comment_percent\":14,\"blank_percent\":57,\"files\":3},\n"
         "  \"languages\": [\n"
         "    "
         "{\"language\":\"C/C++\",\"files\":2,\"code\":1,\"comment\":1,\"blank\":3,\"total\":5,"
         "\"code_percent\":20,\"comment_percent\":20,\"blank_percent\":60,\"share_percent\":71},\n"
         "    "
         "{\"language\":\"Basic\",\"files\":1,\"code\":1,\"comment\":0,\"blank\":1,\"total\":2,"
         "\"code_percent\":50,\"comment_percent\":0,\"blank_percent\":50,\"share_percent\":29}\n"
         "  ]\n"
         "}\n"},
        {"json without --summary names each file's language",
         {"--format", "json", "--lang", "basic,c", tree + "/F.frm", tree + "/a.c"},
         "{\n"
         "  \"schema\": 1,\n"
         "  \"program\": \"kelvane-cli\",\n"
         "  \"version\": \"" KELVANE_VERSION "\",\n"
         "  \"files\": [\n"
         "    {\"path\":\"" +
             tree +
             "/a.c\",\"name\":\"a.c\",\"language\":\"C/C++\",\"code\":1,\"comment\":1,"
             "\"blank\":1,\"total\":3},\n"
             "    {\"path\":\"" +
             tree +
             "/F.frm\",\"name\":\"F.frm\",\"language\":\"Basic\",\"code\":1,\"comment\":0,"
             "\"blank\":1,\"total\":2}\n"
             "  ],\n"
             "  \"summary\": {\"code\":2,\"comment\":1,\"blank\":2,\"total\":5,\"code_percent\":40,"
             "\"comment_percent\":20,\"blank_percent\":40,\"files\":2},\n"
             "  \"languages\": [\n"
             "    "
             "{\"language\":\"Basic\",\"files\":1,\"code\":1,\"comment\":0,\"blank\":1,\"total\":2,"
             "\"code_percent\":50,\"comment_percent\":0,\"blank_percent\":50,\"share_percent\":40}"
             ",\n"
             "    "
             "{\"language\":\"C/C++\",\"files\":1,\"code\":1,\"comment\":1,\"blank\":1,\"total\":3,"
             "\"code_percent\":33,\"comment_percent\":33,\"blank_percent\":34,\"share_percent\":60}"
             "\n"
             "  ]\n"
             "}\n"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"--encoding", "utf-8"};
        args.insert(args.end(), row.m_args.begin(), row.m_args.end());
        const Result result = Run(args);
        EXPECT_EQ(result.exitCode, 0) << row.m_name << ": " << result.err;
        EXPECT_EQ(result.out, row.m_out) << row.m_name;
    }
}

// Equal keys keep the name order, and equal names stay in the list's order, so the rows come
// out the same on every machine.
TEST_F(RunTest, SortKeysAndTies) {
    WriteFile("tree/b.c", "x;\nx;\n");          // 2 code, 1 blank
    WriteFile("tree/a.c", "// c\n// c\n");      // 2 comment, 1 blank
    WriteFile("tree/C.c", "x;\n// c\n");        // 1 code, 1 comment, 1 blank
    WriteFile("tree/sub/a.c", "x;\nx;\nx;\n");  // 3 code, 1 blank
    const struct {
        const char* m_name;
        // The two files named a.c are the test for ties: sub/a.c is found first and stays ahead of
        // a.c in both directions. Reversing turns the key round but not the order of equal rows.
        // By total, sub/a.c has 4 lines and the other three have 3, so these follow by name.
        std::vector<std::string> m_args;
        std::vector<std::string> m_rows;  // relative paths in order
    } rows[] = {
        {"name", {}, {"sub/a.c", "a.c", "b.c", "C.c"}},
        {"name reversed: equal names keep their order", {"-r"}, {"C.c", "b.c", "sub/a.c", "a.c"}},
        {"path", {"--sort", "path"}, {"a.c", "b.c", "C.c", "sub/a.c"}},
        {"code, largest first", {"--sort", "code"}, {"sub/a.c", "b.c", "C.c", "a.c"}},
        {"code, smallest first", {"--sort", "code", "--reverse"}, {"a.c", "C.c", "b.c", "sub/a.c"}},
        {"total: all tie but one, ties in name order",
         {"--sort", "total"},
         {"sub/a.c", "a.c", "b.c", "C.c"}},
        {"blank: all tie", {"--sort", "blank"}, {"sub/a.c", "a.c", "b.c", "C.c"}},
        {"blank reversed: ties still in name order",
         {"-s", "blank", "-r"},
         {"sub/a.c", "a.c", "b.c", "C.c"}},
        {"comment", {"--sort", "comment"}, {"a.c", "C.c", "sub/a.c", "b.c"}},
    };
    for (const auto& row : rows) {
        // With --paths the table shows the path below the argument, without which the two files
        // named a.c could not be told apart.
        std::vector<std::string> args = {"--encoding", "utf-8", "--paths"};
        args.insert(args.end(), row.m_args.begin(), row.m_args.end());
        args.push_back(At("tree"));
        const Result result = Run(args);
        EXPECT_EQ(result.exitCode, 0) << row.m_name << ": " << result.err;
        std::vector<std::string> shown;
        std::istringstream lines(result.out);
        std::string line;
        std::getline(lines, line);  // headings
        // The rows end at the empty line before the sums. A path is cut at the first blank, which
        // works because no name in this tree contains one.
        while (std::getline(lines, line) && !line.empty()) {
            shown.push_back(line.substr(0, line.find(' ')));
        }
        EXPECT_EQ(shown, row.m_rows) << row.m_name;

        // CSV and JSON rows come in the same order.
        args.insert(args.begin(), {"--format", "json"});
        const nlohmann::json json = test::ParseReport(Run(args).out);
        std::vector<std::string> jsonRows;
        for (const nlohmann::json& file : json["files"]) {
            // JSON gives the path with the argument in front, so that part is cut off before the
            // comparison with the table's relative paths.
            jsonRows.push_back(file["path"].get<std::string>().substr(At("tree/").size()));
        }
        EXPECT_EQ(jsonRows, row.m_rows) << row.m_name;
    }
}

TEST_F(RunTest, PathsAndExcludes) {
    WriteFile("tree/a.c", "x;\n");
    fs::create_directories(m_root / "tree" / "build" / "deep");
    fs::create_directories(m_root / "tree" / ".git");
    WriteFile("tree/build/deep/gen.c", "x;\n");
    WriteFile("tree/.git/hook.c", "x;\n");
    WriteFile("tree/sub/a_test.c", "x;\n");
    WriteFile("tree/sub/[x].c", "x;\n");
    const std::string all[] = {".git/hook.c", "a.c", "sub/a_test.c", "build/deep/gen.c",
                               "sub/[x].c"};
    const std::vector<std::string> allRows(std::begin(all), std::end(all));
    // What remains when build/deep is left out. Several patterns are expected to do just that,
    // whether they name the path from the argument or the folder's name alone.
    const std::vector<std::string> noDeep = {".git/hook.c", "a.c", "sub/a_test.c", "sub/[x].c"};
    // An exclude that leaves nothing out in the whole run is told, the --exclude-vcs ones
    // excepted.
    const auto unhit = [](const std::string& option) {
        return "kelvane-cli: " + option + ": 什么也没有略去\n";
    };
    const struct {
        const char* m_name;
        std::vector<std::string> m_args;
        // The paths that must remain, in any order. A pattern starting with ./ holds directly
        // below the argument: ./build/deep matches, ./deep does not, while deep/ for --exclude-dir
        // matches the folder at any depth.
        std::vector<std::string> m_rows;
        std::string m_err;
    } rows[] = {
        {"nothing left out", {}, allRows, ""},
        {"patterns that match nothing",
         {"--exclude", "*.cpp", "--exclude-dir", "nothing"},
         allRows,
         unhit("--exclude-dir nothing") + unhit("--exclude *.cpp")},
        {"no notes when quiet", {"--exclude", "*.cpp", "-q"}, allRows, ""},
        {"vcs", {"--exclude-vcs"}, {"a.c", "sub/a_test.c", "build/deep/gen.c", "sub/[x].c"}, ""},
        {"a folder name",
         {"--exclude-dir", "b*"},
         {".git/hook.c", "a.c", "sub/a_test.c", "sub/[x].c"},
         ""},
        {"a file name",
         {"--exclude", "*_test.c"},
         {".git/hook.c", "a.c", "build/deep/gen.c", "sub/[x].c"},
         ""},
        {"a path below the argument", {"--exclude", "build/deep"}, noDeep, ""},
        {"a path from the argument", {"--exclude", "./build/deep"}, noDeep, ""},
        {"a folder's path", {"--exclude", "build/deep/"}, noDeep, ""},
        {"a folder's path for --exclude-dir", {"--exclude-dir", "./build/deep/"}, noDeep, ""},
        {"a folder's name at any depth", {"--exclude-dir", "deep/"}, noDeep, ""},
        {"anchored at the argument",
         {"--exclude-dir", "./deep"},
         allRows,
         unhit("--exclude-dir ./deep")},
        {"a trailing slash takes folders only",
         {"--exclude", "a.c/"},
         allRows,
         unhit("--exclude a.c/")},
        {"every pattern that leaves something out counts, not only the first",
         {"--exclude-dir", "build", "--exclude", "build/", "--exclude", "*/gen.c"},
         noDeep,
         unhit("--exclude */gen.c")},
        {"an odd name by an escaped pattern",
         {"--exclude", "\\[x].c", "--exclude-vcs"},
         {"a.c", "sub/a_test.c", "build/deep/gen.c"},
         ""},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"--encoding", "utf-8", "--paths", "--sort", "code"};
        args.insert(args.end(), row.m_args.begin(), row.m_args.end());
        args.push_back(At("tree"));
        const Result result = Run(args);
        EXPECT_EQ(result.exitCode, 0) << row.m_name << ": " << result.err;
        std::vector<std::string> shown;
        std::istringstream lines(result.out);
        std::string line;
        std::getline(lines, line);
        // The heading is checked before the rows are read, to make sure that --paths has changed
        // the first column from the name to the path.
        EXPECT_EQ(line.substr(0, line.find(' ')), "路径") << row.m_name;
        while (std::getline(lines, line) && !line.empty()) {
            shown.push_back(line.substr(0, line.find(' ')));
        }
        // Both sides are sorted because the question is which files remain. Their order has a test
        // of its own, SortKeysAndTies.
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> expected = row.m_rows;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected) << row.m_name;
        EXPECT_EQ(result.err, row.m_err) << row.m_name;
    }
    // A file named by itself shows its path as given.
    const Result file = Run({"--paths", At("tree/a.c")});
    EXPECT_NE(file.out.find("\n" + At("tree/a.c") + "  "), std::string::npos) << file.out;
}

TEST_F(RunTest, FolderScanSortedByNameAsCsv) {
    WriteFile("tree/b.c", "int x;\n");
    // Without a line feed at the end there is no extra blank line, so A.h has 2 lines, while b.c
    // has 2 from a single line of text. The rows go by name and not by path, under which b.c would
    // come before sub/A.h.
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
    // Not a file a C scan would take, but named as an argument it is counted by the same rules:
    // two lines of code and the blank after the last line feed. It comes after m.c although it was
    // named first, since all files share one sorted list.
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
    // The name of the language is accepted in capitals here, and in small letters for basic below.
    // Each run has to pass over the files of the other two languages.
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
    // A line with both code and a comment counts as code, so the return line makes 3 code lines
    // with its neighbours. The empty line and the one after the last line feed are the 2 blanks.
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
    // Beginning the search with a line feed makes sure that the name opens a row and has not
    // broken into two.
    EXPECT_NE(table.out.find("\na\\x0Ab.c "), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("\n\\xFF.c "), std::string::npos) << table.out;

    const Result json = Run({"--encoding", "utf-8", "--format", "json", At("tree")});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json parsed = test::ParseReport(json.out);
    ASSERT_EQ(parsed["files"].size(), 2u);
    // JSON can carry a line feed as an escape, so parsing gives the real name back. A byte that is
    // not UTF-8 has no such form: it is written as the text \xFF, and name_escaped tells the
    // reader that this is not the name itself.
    EXPECT_EQ(parsed["files"][0]["name"], "a\nb.c");
    EXPECT_EQ(parsed["files"][1]["name"], "\\xFF.c");
    EXPECT_EQ(parsed["files"][1]["name_escaped"], true);
    EXPECT_EQ(parsed["summary"]["total"], 4);
}

TEST_F(RunTest, MissingPathReportedAfterCountingTheRest) {
    UseEnglish();
    WriteFile("tree/a.c", "x;\n");
    const Result result = Run({"--format", "csv", At("nothing.c"), At("tree")});
    // The missing path comes first among the arguments, yet the folder after it is still counted
    // and printed; just the exit status and stderr tell of it.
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
    // The program opens its own memory here, not that of the test, because /proc/self is resolved
    // by the process that uses it. The file keeps its row, with zeros for the counts.
    const Result result = Run({"--format", "csv", failing, At("tree")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "kelvane-cli: /proc/self/mem: Read file error\n");
    EXPECT_NE(result.out.find(At("tree/a.c") + ",a.c,1,0,1,2\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("/proc/self/mem,mem,0,0,0,0\n"), std::string::npos) << result.out;

    // With both kinds of error in one run the missing path decides the exit status, 2 and not 1.
    const Result alsoMissing = Run({failing, At("nothing")});
    EXPECT_EQ(alsoMissing.exitCode, 2);
}

TEST_F(RunTest, FifoInATreeCountsAsZero) {
    // A FIFO found by a scan would block a reader that opened it; it is listed with zeros.
    ASSERT_EQ(::mkfifo(At("tree/pipe.c").c_str(), 0600), 0);
    const Result result = Run({"--format", "csv", At("tree")});
    // An entry that is no regular file is not an error: the status is 0, and even the blank count
    // is zero, where an empty line would have made it 1.
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "path,name,code,comment,blank,total\n" + At("tree/pipe.c") + ",pipe.c,0,0,0,0\n");
}

TEST_F(RunTest, FailedWriteIsReported) {
    UseEnglish();
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    WriteFile("tree/a.c", "x;\n");
    // Writing to /dev/full fails with ENOSPC, as on a full disk. The report is lost then, so the
    // program must say so on stderr and must not exit with 0.
    const Result result = Run({At("tree")}, "/dev/full");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("kelvane-cli: write error on standard output"), std::string::npos)
        << result.err;
}

TEST_F(RunTest, EveryNumberOfJobsGivesTheSameBytes) {
    UseEnglish();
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
        // The division binds tighter than +=, and += joins without a slash, so folder 0 gives
        // tree/d0 and not tree/d/0.
        const fs::path dir = fs::path("tree") / "d" += std::to_string(folder);
        fs::create_directories(m_root / dir);
        for (int i = 0; i < 40; ++i) {
            std::string name = std::to_string(i % 25);
            // Names repeat across the six folders but not within one: i = 0 gives f0.h and i = 25
            // gives f0.c, as the number starts again while the parity differs. The name f24.h,
            // looked for below, comes from i = 24.
            name.insert(0, 1, 'f').append(i % 2 ? ".c" : ".h");
            // Adding the folder's number shifts the choice, so files of the same name in
            // neighbouring folders differ in content, and rows put in the wrong order change the
            // output.
            std::string body(bodies[(folder + i) % 5]);
            if (i == 7) {
                body += longLine;
            }
            WriteFile(dir / name, body);
        }
    }
    const bool failing = fs::is_regular_file("/proc/self/mem");
    if (failing) {
        // The links are not made in the order of their names, while the messages are expected by
        // name, e1 before e2 before e3.
        for (const char* name : {"e2.c", "e1.c", "e3.c"}) {
            fs::create_symlink("/proc/self/mem", m_root / "tree" / name);
        }
    }
    // Each format by file, by folder (to a depth and without one) and by language; the row
    // that every run of a mode must show.
    const struct {
        std::vector<std::string> m_args;
        std::string_view m_shown;
    } modes[] = {
        {{"--format", "table"}, "f24.h"},
        {{"--format", "csv"}, "f24.h"},
        {{"--format", "json"}, "f24.h"},
        {{"--format", "markdown"}, "f24.h"},
        {{"--format", "cloc-yaml"}, "f24.h"},
        {{"--format", "cloc-xml"}, "f24.h"},
        {{"--format", "table", "--by-dir"}, "d5"},
        {{"--format", "csv", "--by-dir=1", "--sort", "code"}, "d5"},
        {{"--format", "json", "--by-dir"}, "d5"},
        {{"--format", "markdown", "--by-dir"}, "d5"},
        {{"--format", "cloc-xml", "--by-dir=2"}, "d5"},
        {{"--format", "json", "--summary", "--lang", "all"}, "C/C++"},
    };
    for (const auto& mode : modes) {
        const auto runWith = [&](const char* jobs) {
            std::vector<std::string> args = {"--encoding", "utf-8", "--jobs", jobs};
            args.insert(args.end(), mode.m_args.begin(), mode.m_args.end());
            // The path that is not there makes every run exit with 2 and puts its message before
            // those of the files that could not be read.
            args.insert(args.end(), {At("tree"), At("missing")});
            return Run(args);
        };
        const std::string format =
            mode.m_args[1] + (mode.m_args.size() > 2 ? " " + mode.m_args[2] : "");
        // The run with one job is the standard for the others. Before it serves as such it is
        // checked by itself, so that runs which all fail alike cannot pass.
        const Result one = runWith("1");
        EXPECT_EQ(one.exitCode, 2) << format;
        if (mode.m_args[1] == "json") {
            test::ParseReport(one.out);
        }
        EXPECT_NE(one.out.find(mode.m_shown), std::string::npos) << format;
        if (failing) {
            std::string expected = "kelvane-cli: ";
            expected.append(At("missing")).append(": No such file or directory\n");
            for (const char* name : {"tree/e1.c", "tree/e2.c", "tree/e3.c"}) {
                expected.append("kelvane-cli: ").append(At(name)).append(": Read file error\n");
            }
            EXPECT_EQ(one.err, expected);
        }
        for (const char* jobs : {"2", "8", "64"}) {
            const Result many = runWith(jobs);
            EXPECT_EQ(many.exitCode, one.exitCode) << format << " jobs " << jobs;
            EXPECT_EQ(many.out, one.out) << format << " jobs " << jobs;
            EXPECT_EQ(many.err, one.err) << format << " jobs " << jobs;
        }
    }
}

// Files large enough to be counted in pieces on every worker: their rows are the same for every
// number of jobs, and the counts those of one reader from the start, block comments across
// the pieces' edges and a byte-order mark (which keeps a file whole) included.
TEST_F(RunTest, LargeFilesCountTheSameOnEveryNumberOfJobs) {
    UseEnglish();
    constexpr std::string_view kPattern = "/*\n * doc\n */\nint a; /* x */\n*/ y\n\n";
    // One repeat more than fits into 64 MiB: 67,108,864 / 35 is 1,917,396 whole repeats, and the
    // extra one carries the file past that size.
    constexpr std::size_t kRepeats = (std::size_t{64} << 20) / kPattern.size() + 1;
    std::string body;
    body.reserve(kRepeats * kPattern.size() + 3);
    for (std::size_t i = 0; i < kRepeats; ++i) {
        body += kPattern;
    }
    fs::create_directories(m_root / "large");
    // Ends inside a block comment and stands first in the list. Were that state carried over to
    // big.c, the counts there would be off.
    WriteFile("large/a.c", "/* open\n");
    WriteFile("large/big.c", body);
    WriteFile("large/marked.c", "\xEF\xBB\xBF" + body);
    WriteFile("large/z.c", "x\n");
    const auto runWith = [&](const char* jobs) {
        return Run({"--encoding", "utf-8", "--format", "csv", "--jobs", jobs, At("large")});
    };
    const Result one = runWith("1");
    EXPECT_EQ(one.exitCode, 0);
    // Code, comment and blank lines: each repeat has 2, 3 and 1; the final LF adds a blank.
    const std::string counts = std::to_string(2 * kRepeats) + "," + std::to_string(3 * kRepeats) +
                               "," + std::to_string(kRepeats + 1);
    // The figures are worked out from the pattern, so even the run with one job is held to known
    // numbers and not just to itself: 3,834,794 code, 5,752,191 comment and 1,917,398 blank lines.
    EXPECT_NE(one.out.find(",big.c," + counts), std::string::npos) << one.out;
    EXPECT_NE(one.out.find(",marked.c," + counts), std::string::npos) << one.out;
    for (const char* jobs : {"2", "4", "15"}) {
        const Result many = runWith(jobs);
        EXPECT_EQ(many.exitCode, one.exitCode) << "jobs " << jobs;
        EXPECT_EQ(many.out, one.out) << "jobs " << jobs;
        EXPECT_EQ(many.err, one.err) << "jobs " << jobs;
    }
}

// Folder lines at any depth add up to the sums of the same run without --by-dir, in every
// format that shows sums, and on any number of threads.
TEST_F(RunTest, ByFolderAddsUpToThePlainRun) {
    UseEnglish();
    const char* const files[] = {"t/a.c",       "t/x/b.c", "t/x/y/c.h",
                                 "t/x/y/z/d.c", "t/w/e.c", "t/w/v/u/t/s/f.c"};
    int lines = 0;
    for (const char* file : files) {
        std::string body = "// c\n";
        // The nth file gets n code lines, one comment and n + 1 blanks, so no two files have the
        // same counts, and one file put in place of another shows in the sums.
        for (int i = 0; i <= lines; ++i) {
            body += "x;\n\n";
        }
        ++lines;
        fs::create_directories((m_root / file).parent_path());
        WriteFile(file, body);
    }
    // The reference for all depths below: sums and languages of a run that lists files and knows
    // nothing of folders.
    const nlohmann::json plain =
        test::ParseReport(Run({"--format", "json", "--jobs", "1", At("t")}).out);
    for (const char* depth : {"--by-dir", "--by-dir=1", "--by-dir=2", "--by-dir=3", "--by-dir=9"}) {
        const Result one = Run({"--format", "json", "--jobs", "1", depth, At("t")});
        // Stops the test at once on failure, as there would be no JSON to go on with.
        ASSERT_EQ(one.exitCode, 0) << depth << one.err;
        const nlohmann::json json = test::ParseReport(one.out);
        EXPECT_EQ(json["summary"], plain["summary"]) << depth;
        EXPECT_EQ(json["languages"], plain["languages"]) << depth;
        std::int64_t sums[4] = {};
        // Adding up the rows shows that no file is left out or counted in two folders. The
        // report's own summary is compared as well, but it alone would not tell whether the rows
        // agree with it.
        for (const nlohmann::json& folder : json["folders"]) {
            sums[0] += folder["files"].get<std::int64_t>();
            sums[1] += folder["code"].get<std::int64_t>();
            sums[2] += folder["comment"].get<std::int64_t>();
            sums[3] += folder["blank"].get<std::int64_t>();
        }
        EXPECT_EQ(sums[0], plain["summary"]["files"]) << depth;
        EXPECT_EQ(sums[1], plain["summary"]["code"]) << depth;
        EXPECT_EQ(sums[2], plain["summary"]["comment"]) << depth;
        EXPECT_EQ(sums[3], plain["summary"]["blank"]) << depth;
        EXPECT_EQ(Run({"--format", "json", "--jobs", "7", depth, At("t")}).out, one.out) << depth;
    }
    const std::size_t every =
        test::ParseReport(Run({"--format", "json", "--by-dir", At("t")}).out)["folders"].size();
    const std::size_t two =
        test::ParseReport(Run({"--format", "json", "--by-dir=2", At("t")}).out)["folders"].size();
    // Folders that hold counted files: t, t/w, t/w/v/u/t/s, t/x, t/x/y, t/x/y/z; to depth 2,
    // t/w/v holds what lies below it.
    EXPECT_EQ(every, 6u);
    EXPECT_EQ(two, 5u);  // t, t/w, t/w/v, t/x, t/x/y
    // The sums lines of the table are those of the plain run's.
    const std::string table = Run({At("t")}).out;
    const std::string byFolder = Run({"--by-dir=1", At("t")}).out;
    // The first empty line separates the rows from the sums, so the comparison starts there and
    // the rows, which differ by design, stay out of it.
    EXPECT_EQ(byFolder.substr(byFolder.find("\n\n")), table.substr(table.find("\n\n")));
}

// The JSON of --diff, by language and by file, is the schema's too.
TEST_F(RunTest, DiffReportMatchesTheSchema) {
    fs::create_directories(m_root / "old/s");
    fs::create_directories(m_root / "new/s");
    // The pair of trees has the cases a comparison can meet: a.c is changed, n.c is there just in
    // the new tree and gone.c just in the old one.
    WriteFile("old/s/a.c", "int a;\n// c\n\nint b;\n");
    WriteFile("new/s/a.c", "int a;\n/* c */\nint c;\n");
    WriteFile("new/s/n.c", "x;\n");
    WriteFile("old/gone.c", "y;\n");
    for (const bool byFile : {false, true}) {
        std::vector<std::string> args = {"--format", "json", "--diff", At("old"), At("new")};
        if (byFile) {
            args.emplace_back("--by-file");
        }
        const Result result = Run(args);
        // Differences are a result and not a failure, so the status is 0 here, unlike that of
        // diff.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const nlohmann::json report = test::ParseReport(result.out);
        EXPECT_EQ(report.contains("files"), byFile);
    }
}

// --output puts the report whole in the file's place, or leaves what was there.
TEST_F(RunTest, OutputFileIsWrittenWholeOrNotAtAll) {
    UseEnglish();
    WriteFile("tree/a.c", "x;\n");
    WriteFile("old.txt", "old\n");
    // A plain file that one row uses as if it were a folder, to have the report's path fail with
    // \"Not a directory\".
    WriteFile("plain", "");
    fs::create_directories(m_root / "folder");
    const struct {
        const char* m_name;
        std::string m_target;
        int m_nExit;
        std::string_view m_reason;  // in the message of a failure
    } rows[] = {
        {"a new file", At("new.md"), 0, ""},
        {"over an old one", At("old.txt"), 0, ""},
        {"a folder", At("folder"), 1, ""},
        {"below a file", At("plain/report.md"), 1, "Not a directory"},
        {"in no folder", At("gone/report.md"), 1, "No such file or directory"},
    };
    const std::string expected = Run({"--format", "markdown", At("tree")}).out;
    const auto entries = [this] {
        return std::distance(fs::directory_iterator(m_root), fs::directory_iterator());
    };
    // Counted after the run above, which has already made the capture files stdout and stderr in
    // this folder. Counted before it, they would look like something left behind by --output.
    const auto before = entries();
    for (const auto& row : rows) {
        // The report goes to the file and stdout must stay empty, also when the target cannot be
        // written.
        const Result result = Run({"--format", "markdown", "-o", row.m_target, At("tree")});
        EXPECT_EQ(result.exitCode, row.m_nExit) << row.m_name << ": " << result.err;
        EXPECT_EQ(result.out, "") << row.m_name;
        if (row.m_nExit == 0) {
            std::ifstream file(row.m_target, std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            EXPECT_EQ(text.str(), expected) << row.m_name;
            EXPECT_EQ(result.err, "") << row.m_name;
        } else {
            // rfind from position 0 can match at the start alone, so the message has to begin with
            // the program's name and the target exactly as it was given.
            EXPECT_EQ(result.err.rfind("kelvane-cli: " + row.m_target + ": ", 0), 0u)
                << row.m_name << ": " << result.err;
            EXPECT_NE(result.err.find(row.m_reason), std::string::npos) << result.err;
        }
    }
    EXPECT_TRUE(fs::is_directory(m_root / "folder"));
    // A folder as target must neither be replaced nor be given a file of its own.
    EXPECT_TRUE(fs::is_empty(m_root / "folder"));
    // Nothing is left beside a target that failed; only new.md came.
    EXPECT_EQ(entries(), before + 1);
}

TEST_F(RunTest, HelpVersionAndBadOptions) {
    UseEnglish();
    const Result help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--lang"), std::string::npos);

    const Result version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Written out here and not taken from KELVANE_VERSION, so a change of version has to be made
    // in this line too.
    EXPECT_EQ(version.out, "kelvane-cli 1.0.0.1\n");

    // Zero jobs is refused with status 2, the status of a wrong command line, and the message
    // names the option.
    const Result noJobs = Run({"--jobs", "0", At("tree")});
    EXPECT_EQ(noJobs.exitCode, 2);
    EXPECT_NE(noJobs.err.find("--jobs"), std::string::npos) << noJobs.err;

    const Result bad = Run({"--format", "xml", At("tree")});
    EXPECT_EQ(bad.exitCode, 2);
    // A wrong option ends the run before anything is counted, so stdout stays empty and the usage
    // goes to stderr.
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("Usage:"), std::string::npos) << bad.err;

    const Result none = Run({});
    EXPECT_EQ(none.exitCode, 2);
}

}  // namespace
}  // namespace kelvane

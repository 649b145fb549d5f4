// What --diff finds between two versions: line states per kind, file pairing by path and by
// git's renames, and the errors of a command line that names no two versions.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/diff_align.h"
#include "core/diff_lines.h"
#include "tests/cli/report_schema_check.h"
#include "tests/cli/run_in_process.h"
#include "tests/platform/contract_folder.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// Code, comment, blank.
constexpr LineCounts Lines(std::int64_t code, std::int64_t comment, std::int64_t blank) {
    return {code, comment, blank};
}

// One pair of versions and the counts expected from it. The views point at string literals, so a
// case owns no text and can be copied freely.
struct ChangeCase {
    const char* m_szName;
    std::string_view m_before;
    std::string_view m_after;
    DiffCounts m_expected;  // same, modified, added, removed
};

// Each case judges both texts line by line as C++, compares the two judged line lists, and checks
// the four results. It then checks that the states add up to what each version holds by itself.
TEST(CompareVersionsTest, LinesOfEachKindAreSameModifiedAddedOrRemoved) {
    const ChangeCase cases[] = {
        {"nothing changed",
         "int a;\n// b\n\n"sv,
         "int a;\n// b\n\n"sv,
         {Lines(1, 1, 2), {}, {}, {}}},
        {"a changed line is modified",
         "int a;\nint b;\nint c;\n"sv,
         "int a;\nint B;\nint c;\n"sv,
         {Lines(2, 0, 1), Lines(1, 0, 0), {}, {}}},
        {"a line moved into a block comment turns from code to comment",
         "int a;\nint b;\n"sv,
         "/*\nint a;\n*/\nint b;\n"sv,
         {Lines(1, 0, 1), {}, Lines(0, 3, 0), Lines(1, 0, 0)}},
        {"a block comment closed early turns comment to code",
         "/* a\nb\n*/\n"sv,
         "/* a */\nb\n"sv,
         {Lines(0, 0, 1), Lines(0, 1, 0), Lines(1, 0, 0), Lines(0, 2, 0)}},
        {"lines added between kept ones",
         "a;\nd;\n"sv,
         "a;\nb;\nc;\nd;\n"sv,
         {Lines(2, 0, 1), {}, Lines(2, 0, 0), {}}},
        {"more gone than come: the rest removed",
         "a;\nx;\ny;\nz;\nb;\n"sv,
         "a;\nw;\nb;\n"sv,
         {Lines(2, 0, 1), Lines(1, 0, 0), {}, Lines(2, 0, 0)}},
        {"blank lines alike whatever their spaces",
         "a;\n \t\nb;\n"sv,
         "a;\n\nb;\n"sv,
         {Lines(2, 0, 2), {}, {}, {}}},
        {"a blank line more",
         "a;\nb;\n"sv,
         "a;\n\nb;\n"sv,
         {Lines(2, 0, 1), {}, Lines(0, 0, 1), {}}},
        {"the final LF's blank line goes with it",
         "a;\n"sv,
         "a;"sv,
         {Lines(1, 0, 0), {}, {}, Lines(0, 0, 1)}},
        {"CR LF to LF changes no line",
         "a;\r\n// b\r\n"sv,
         "a;\n// b\n"sv,
         {Lines(1, 1, 1), {}, {}, {}}},
        {"a file rewritten whole is modified line for line",
         "a;\nb;\nc;\n"sv,
         "x;\ny;\n"sv,
         {Lines(0, 0, 1), Lines(2, 0, 0), {}, Lines(1, 0, 0)}},
        {"a line moved to the front",
         "a;\nb;\nc;\n"sv,
         "c;\na;\nb;\n"sv,
         {Lines(2, 0, 1), {}, Lines(1, 0, 0), Lines(1, 0, 0)}},
        {"repeated lines keep as many as both have",
         "}\n}\n}\n"sv,
         "}\n}\n"sv,
         {Lines(2, 0, 1), {}, {}, Lines(1, 0, 0)}},
        {"code behind a closed block is code in both",
         "/* x */ a;\n"sv,
         "/* y */ a;\n"sv,
         {Lines(0, 0, 1), Lines(1, 0, 0), {}, {}}},
        {"empty to something", ""sv, "// a\nb;\n"sv, {{}, {}, Lines(1, 1, 1), {}}},
    };
    // One aligner serves all cases in turn, so anything it carried over from one comparison would
    // show up as a wrong count in a later one.
    SequenceAligner aligner;
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.m_szName);
        JudgedText before;
        JudgedText after;
        // Both sides are judged as whole texts before they are compared, because the kind of a
        // line depends on what stands above it: "int a;" is a comment once a block comment is
        // open.
        before.Judge(c.m_before, Language::Cpp);
        after.Judge(c.m_after, Language::Cpp);
        const DiffCounts got = CompareVersions(before.Lines(), after.Lines(), aligner);
        EXPECT_EQ(got.m_same, c.m_expected.m_same);
        EXPECT_EQ(got.m_modified, c.m_expected.m_modified);
        EXPECT_EQ(got.m_added, c.m_expected.m_added);
        EXPECT_EQ(got.m_removed, c.m_expected.m_removed);
        // Every line of each version is in exactly one state.
        LineCounts oldSide = got.m_same;
        // Modified lines exist in both versions and count on both sides, while removed lines
        // belong to the old side only and added ones to the new. For a, x, y, z, b against a, w, b
        // that is 2 + 1 + 2 = 5 code lines before and 2 + 1 = 3 after.
        oldSide += got.m_modified;
        oldSide += got.m_removed;
        LineCounts newSide = got.m_same;
        newSide += got.m_modified;
        newSide += got.m_added;
        EXPECT_EQ(oldSide, CountKinds(before.Lines()));
        EXPECT_EQ(newSide, CountKinds(after.Lines()));
    }
}

// Where a command's output goes to be dropped, in the shell std::system runs.
#ifdef _WIN32
constexpr const char* kNoOutput = " >NUL 2>&1";
#else
constexpr const char* kNoOutput = " >/dev/null 2>&1";
#endif

// Asks the shell to run git and takes exit status 0 as yes. A shell that finds no such command
// returns another status, so the git tests skip themselves instead of failing.
bool HaveGit() {
    return std::system((std::string("git --version") + kNoOutput).c_str()) == 0;
}

// `relative` ('/'-separated) as the report names a path below a root: with the system's
// separator.
std::string Below(std::string_view relative) {
    std::string path(relative);
    std::replace(path.begin(), path.end(), '/', ContractFolder::Separator());
    return path;
}

// Gives each test a folder of its own, runs the counter inside this process and keeps what the
// last run printed. GoogleTest builds a new fixture for every test, so files, streams and the
// saved directory do not carry over.
class DiffRunTest : public testing::Test {
  protected:
    // Runs before the members are destroyed, so held files are closed and the current directory
    // has left the folder by the time m_folder goes. Windows deletes neither a file held without
    // delete sharing nor a process's current directory.
    void TearDown() override {
#ifdef _WIN32
        for (HANDLE held : m_held) {
            CloseHandle(held);
        }
#endif
        // Only EnterRepo fills m_saved; tests that never moved have nothing to restore.
        if (!m_saved.empty()) {
            fs::current_path(m_saved);
        }
    }

    // The UTF-8 path of `relative` ('/'-separated) below the test's folder.
    std::string Path(std::string_view relative) const {
        return m_folder.Path(relative);
    }

    void Write(std::string_view relative, std::string_view bytes) {
        m_folder.Write(relative, bytes);
    }

    // Makes `relative` an entry that is found but cannot be read: a link that leads nowhere,
    // or on Windows, where this build makes no links, a file this process holds unshared.
    void MakeUnreadable(std::string_view relative) {
#ifdef _WIN32
        Write(relative, "x;\n");
        // Share mode 0 makes every further open fail while this handle lives, even from the same
        // process. That matters here because the counter runs in this process. OPEN_EXISTING is
        // why the file is written first.
        const HANDLE held = CreateFileW(PathOf(Path(relative)).c_str(), GENERIC_READ, 0, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE) << relative;
        m_held.push_back(held);
#else
        // No test creates "none", so the link has no target: listing the folder finds the entry,
        // but opening it fails.
        fs::create_symlink(PathOf(Path("none")), PathOf(Path(relative)));
#endif
    }

    // A path built from char8_t text is read as UTF-8 on every system. Built from a plain
    // std::string, it would go through the active code page on Windows and could garble names
    // outside ASCII.
    static fs::path PathOf(const std::string& utf8) {
        return fs::path(std::u8string(utf8.begin(), utf8.end()));
    }

    // Returns the counter's exit code. The streams are emptied first, so m_out and m_err hold the
    // latest run only; read them before the next call.
    int Run(std::vector<std::string> args) {
        m_out.str("");
        m_err.str("");
        return test::RunCounterInProcess(std::move(args), m_out, m_err);
    }

    // The JSON report's "files", by path: status and the four states' counts.
    // The report is checked against the shipped schema.
    nlohmann::json FilesByPath() const {
        const nlohmann::json report = nlohmann::json::parse(m_out.str());
        EXPECT_EQ(test::ReportSchema().Problems(report), "");
        nlohmann::json files = nlohmann::json::object();
        for (const nlohmann::json& file : report.at("files")) {
            files[file.at("path").get<std::string>()] = file;
        }
        return files;
    }

    // Double quotes hold the folder together for sh and for cmd alike.
    void Git(const std::string& words) {
        const std::string command =
            "git -C \"" + Path("repo") + "\" -c user.name=t -c user.email=t@t " + words + kNoOutput;
        ASSERT_EQ(std::system(command.c_str()), 0) << words;
    }

    // The --git runs name revisions but no folder, so the repository has to be the current
    // directory. The old directory is saved before the change; a second call in the same test
    // would overwrite it with the repository's own path.
    void EnterRepo() {
        m_saved = fs::current_path();
        fs::current_path(PathOf(Path("repo")));
    }

    ContractFolder m_folder;
#ifdef _WIN32
    std::vector<HANDLE> m_held;  // closed before the folder is removed
#endif
    fs::path m_saved;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

// Builds the object the report holds for one state. JSON objects compare by key, so the order of
// the three names does not matter.
nlohmann::json State(std::int64_t code, std::int64_t comment, std::int64_t blank) {
    return {{"code", code}, {"comment", comment}, {"blank", blank}};
}

TEST_F(DiffRunTest, FoldersPairFilesByPathBelowEachRoot) {
    Write("old/src/kept.c", "int a;\n");
    Write("new/src/kept.c", "int a;\n");
    Write("old/src/changed.c", "int a;\nint b;\n");
    Write("new/src/changed.c", "int a;\nint c;\n// d\n");
    Write("old/gone.c", "x;\ny;\n");
    Write("new/come.c", "/* */\n");
    // The report must leave this file out, which is why four entries are expected below and not
    // five.
    Write("new/other.txt", "not counted\n");
    ASSERT_EQ(Run({"--diff", Path("old"), Path("new"), "--by-file", "--format", "json", "-j", "1"}),
              0)
        << m_err.str();
    const nlohmann::json files = FilesByPath();
    ASSERT_EQ(files.size(), 4u) << m_out.str();
    EXPECT_EQ(files[Below("src/kept.c")]["status"], "same");
    EXPECT_EQ(files[Below("src/kept.c")]["same"], State(1, 0, 1));
    EXPECT_EQ(files[Below("src/changed.c")]["status"], "modified");
    // "int b;" became "int c;" between the kept first line and the final blank one, so it is
    // modified; "// d" has no partner and is added.
    EXPECT_EQ(files[Below("src/changed.c")]["modified"], State(1, 0, 0));
    EXPECT_EQ(files[Below("src/changed.c")]["added"], State(0, 1, 0));
    EXPECT_EQ(files["gone.c"]["status"], "removed");
    EXPECT_EQ(files["gone.c"]["removed"], State(2, 0, 1));
    EXPECT_EQ(files["come.c"]["status"], "added");
    // An added file has no old version to name, so its old path is empty.
    EXPECT_EQ(files["come.c"]["old_path"], "");
    const nlohmann::json summary = nlohmann::json::parse(m_out.str()).at("summary");
    EXPECT_EQ(summary["files"],
              (nlohmann::json{{"same", 1}, {"modified", 1}, {"added", 1}, {"removed", 1}}));
}

TEST_F(DiffRunTest, TwoFilesAreComparedWhateverTheirNames) {
    Write("a.c", "int a;\n");
    Write("b.c", "int b;\n");
    ASSERT_EQ(Run({"--diff", Path("a.c"), Path("b.c"), "-f", "csv"}), 0) << m_err.str();
    // The files column puts the pair under one state, modified, although its final blank line is
    // counted as same. States without lines still get their row.
    EXPECT_EQ(m_out.str(),
              "language,state,files,code,comment,blank\n"
              "C/C++,same,0,0,0,1\n"
              "C/C++,modified,1,1,0,0\n"
              "C/C++,added,0,0,0,0\n"
              "C/C++,removed,0,0,0,0\n"
              "total,same,0,0,0,1\n"
              "total,modified,1,1,0,0\n"
              "total,added,0,0,0,0\n"
              "total,removed,0,0,0,0\n");
}

TEST_F(DiffRunTest, EveryNumberOfJobsGivesTheSameBytes) {
    for (int i = 0; i < 60; ++i) {
        const std::string number = std::to_string(i);
        const std::string name = std::string("f").append(number).append(".c");
        Write("old/" + name, std::string("int a;\n// ").append(number).append("\n"));
        // The comment changes from the file's number to its remainder by 3: file 7 goes from "//
        // 7" to "// 1" and is modified there, while files 0, 1 and 2 keep theirs. Each file also
        // gains "int b;".
        Write("new/" + name,
              std::string("int a;\n// ").append(std::to_string(i % 3)).append("\nint b;\n"));
    }
    // Files that cannot be read are reported, in path order.
    for (const char* side : {"old", "new"}) {
        for (const char* name : {"/f10x.c", "/f40x.c"}) {
            MakeUnreadable(std::string(side) + name);
        }
    }
    std::string first;
    std::string firstErrors;
    for (const char* jobs : {"1", "2", "8"}) {
        // Files that cannot be read turn the exit code into 1, but the report on the others is
        // still written in full.
        EXPECT_EQ(Run({"--diff", Path("old"), Path("new"), "--by-file", "-f", "json", "-j", jobs}),
                  1)
            << jobs;
        // The run with one job sets the output that the runs with 2 and 8 jobs must repeat byte
        // for byte, error messages included.
        if (first.empty()) {
            first = m_out.str();
            firstErrors = m_err.str();
            EXPECT_LT(firstErrors.find("f10x.c"), firstErrors.find("f40x.c")) << firstErrors;
        }
        EXPECT_EQ(m_out.str(), first) << jobs;
        EXPECT_EQ(m_err.str(), firstErrors) << jobs;
    }
    // Only the 60 readable pairs appear in the report; the unreadable entries show up in the error
    // output alone.
    EXPECT_EQ(FilesByPath().size(), 60u);
}

// A name the table escapes, as it shows there. Windows' names hold no control character: a
// bidi control, which would turn round what follows, stands in for them there.
#ifdef _WIN32
constexpr std::string_view kEscapedName =
    "esc\xE2\x80\xAE"
    "x.c";
constexpr std::string_view kEscapedShown = "esc\\xE2\\x80\\xAEx.c";
#else
// ESC ]0; up to BEL is the sequence that sets a terminal's window title, so printing this name raw
// would act on the terminal instead of showing it.
constexpr std::string_view kEscapedName = "esc\x1B]0;x\x07.c";
constexpr std::string_view kEscapedShown = "esc\\x1B]0;x\\x07.c";
#endif

TEST_F(DiffRunTest, TableShowsNamesEscapedAndSumsEveryLanguage) {
    Write(std::string("old/").append(kEscapedName), "a;\n");
    Write(std::string("new/").append(kEscapedName), "b;\n");
    Write("new/A.java", "// j\n");
    ASSERT_EQ(Run({"--diff", Path("old"), Path("new"), "--by-file", "--lang", "all"}), 0)
        << m_err.str();
    const std::string table = m_out.str();
    EXPECT_EQ(table.find('\x1B'), std::string::npos) << table;
    EXPECT_EQ(table.find(kEscapedName), std::string::npos) << table;
    // The two spaces after the name are the gap before the next column, so the name has to end
    // exactly where the escaped form does.
    EXPECT_NE(table.find(std::string(kEscapedShown).append("  ")), std::string::npos) << table;
    // Four rows a file, a blank line, the heading, four rows for each of the two languages
    // found and four for all of them.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 8 + 1 + 1 + 12);
    // The line feed in front ties the match to the start of a row, so the label of the totals is
    // not found inside another cell.
    EXPECT_NE(table.find("\n合计  "), std::string::npos) << table;
}

TEST_F(DiffRunTest, WrongCommandLinesAreUsageErrors) {
    Write("a/x.c", "x;\n");
    const std::string a = Path("a");
    // The folder exists and holds a countable file, so each row but the last fails through its
    // combination of arguments and not through a missing path.
    const struct {
        const char* m_szName;
        std::vector<std::string> m_args;
    } rows[] = {
        {"one folder", {"--diff", a}},
        {"three folders", {"--diff", a, a, a}},
        {"with --summary", {"--diff", a, a, "--summary"}},
        {"with --files-from", {"--diff", a, a, "--files-from", a}},
        {"--by-file alone", {"--by-file", a}},
        {"a folder that is not there", {"--diff", a, Path("none")}},
    };
    for (const auto& row : rows) {
        // Exit code 2 marks a command line that cannot be carried out, as distinct from 1 for
        // files that could not be read.
        EXPECT_EQ(Run(row.m_args), 2) << row.m_szName << ": " << m_out.str();
        EXPECT_FALSE(m_err.str().empty()) << row.m_szName;
    }
}

TEST_F(DiffRunTest, GitRevisionsPairRenamesAndReadNoCheckout) {
    if (!HaveGit()) {
        GTEST_SKIP() << "no git";
    }
    // Six code lines and one blank line, plus the blank one after the final LF: the State(6, 0, 2)
    // expected below. The text is long enough that one added line leaves it similar enough for git
    // to see a rename.
    const std::string body = "int f(void) {\n    return 1;\n}\n\nint g(void) {\n    return 2;\n}\n";
    Write("repo/old_name.c", body);
    Write("repo/kept.c", "int k;\n");
    Write("repo/gone.c", "int gone;\n");
    Write("repo/link.c", "x");
    Git("init -q");
    Git("add .");
    Git("commit -q -m one");
    Git("tag v1");
    Git("mv old_name.c new_name.c");
    Git("rm -q gone.c");
    // Editing the file after the move means its content differs between the tags, so the pair has
    // to be found by similarity and not by equal content.
    Write("repo/new_name.c", body + "// more\n");
    Write("repo/kept.c", "int k;\n");
    Git("add .");
    Git("commit -q -m two");
    Git("tag v2");
    // The work tree no longer matters: only git's objects are read.
    Write("repo/new_name.c", "changed in the work tree only\n");
    EnterRepo();
    // Two separate words and one range name the same two versions, so both spellings must pass the
    // same checks.
    for (const std::vector<std::string>& revisions :
         {std::vector<std::string>{"v1", "v2"}, std::vector<std::string>{"v1..v2"}}) {
        std::vector<std::string> args = {"--git", "--diff"};
        args.insert(args.end(), revisions.begin(), revisions.end());
        args.insert(args.end(), {"--by-file", "-f", "json"});
        ASSERT_EQ(Run(args), 0) << m_err.str();
        const nlohmann::json files = FilesByPath();
        // A renamed file is listed once, under its new path, with the old one beside it.
        EXPECT_EQ(files["new_name.c"]["old_path"], "old_name.c");
        EXPECT_EQ(files["new_name.c"]["same"], State(6, 0, 2));
        EXPECT_EQ(files["new_name.c"]["added"], State(0, 1, 0));
        EXPECT_EQ(files["kept.c"]["status"], "same");
        EXPECT_EQ(files["gone.c"]["status"], "removed");
        // The renamed, kept, gone and link files make four; a fifth entry would mean that
        // old_name.c was also reported as removed.
        EXPECT_EQ(files.size(), 4u) << m_out.str();
    }
}

TEST_F(DiffRunTest, RevisionWordsGitCouldTakeForOptionsAreRefused) {
    if (!HaveGit()) {
        GTEST_SKIP() << "no git";
    }
    Write("repo/a.c", "a;\n");
    Git("init -q");
    Git("add .");
    // The commit makes HEAD resolve, so each row below fails only through the part its name
    // describes.
    Git("commit -q -m one");
    EnterRepo();
    const struct {
        const char* m_szName;
        std::vector<std::string> m_revisions;
    } rows[] = {
        {"an option", {"--output=/tmp/x", "HEAD"}},
        {"a range with an option", {"-x..HEAD"}},
        {"an empty side", {"HEAD.."}},
        {"three dots", {"HEAD...HEAD"}},
        {"no such revision", {"HEAD", "no-such-tag"}},
        {"one word, no range", {"HEAD"}},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"--git", "--diff"};
        args.insert(args.end(), row.m_revisions.begin(), row.m_revisions.end());
        EXPECT_EQ(Run(args), 2) << row.m_szName << ": " << m_err.str();
        // A refused command leaves standard output empty, so nobody reading it can take part of a
        // report for a result.
        EXPECT_EQ(m_out.str(), "") << row.m_szName;
    }
}

}  // namespace
}  // namespace kelvane

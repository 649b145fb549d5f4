/*
 * Checks the way from raw arguments to the paths to open: what is answered on the two streams,
 * which arguments count as paths, how a missing one is reported and how the others become
 * absolute. Two tables drive the parameterised tests; single tests cover what a row cannot hold,
 * such as a failing stream or real files on disk.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/start_paths.h"
#include "res/version.h"

namespace kelvane {
namespace {

constexpr std::string_view kPlace = "~/.config/Kelvane/Kelvane.conf";

struct CommandLineCase {
    const char* m_strName;
    std::vector<const char*> m_args;  // after the program's name
    std::optional<int> m_exit;        // nullopt: the window opens
    const char* m_strOutStart;        // what standard output begins with
    const char* m_strErrStart;        // what standard error begins with
};

// An option that takes a value swallows the next argument whatever it looks like: in "--display
// --help" the second word is the value, so no help is printed, while "--display :7 --help" does
// print it.
const CommandLineCase kCases[] = {
    {"NoArguments", {}, std::nullopt, "", ""},
    {"Version", {"--version"}, 0, "kelvane " KELVANE_VERSION "\n", ""},
    {"VersionShort", {"-V"}, 0, "kelvane " KELVANE_VERSION "\n", ""},
    {"Help", {"--help"}, 0, "Usage: kelvane [OPTION]... [FILE|FOLDER]...\n", ""},
    {"HelpShort", {"-h"}, 0, "Usage: kelvane [OPTION]... [FILE|FOLDER]...\n", ""},
    {"HelpAfterDisplay",
     {"--display", ":7", "--help"},
     0,
     "Usage: kelvane [OPTION]... [FILE|FOLDER]...\n",
     ""},
    {"UnknownOption", {"--frobnicate"}, 2, "", "kelvane: unknown option '--frobnicate'\nUsage:"},
    {"UnknownShort", {"-x"}, 2, "", "kelvane: unknown option '-x'\nUsage:"},
    {"ControlBytesEscaped",
     {"--\x1B]0;x\x07"},
     2,
     "",
     "kelvane: unknown option '--\\x1B]0;x\\x07'"},
    {"DisplayWithValue", {"--display=:3"}, std::nullopt, "", ""},
    {"DisplayValueNotAnOption", {"--display", "--help"}, std::nullopt, "", ""},
    {"ToolkitFlag", {"--g-fatal-warnings"}, std::nullopt, "", ""},
    {"PlainArgumentIgnored", {"notes.txt"}, std::nullopt, "", ""},
    {"AfterDoubleDash", {"--", "--bogus"}, std::nullopt, "", ""},
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, AnswersBeforeAnyWindow) {
    const CommandLineCase& c = GetParam();
    std::vector<const char*> argv = {"kelvane"};
    argv.insert(argv.end(), c.m_args.begin(), c.m_args.end());
    std::ostringstream out;
    std::ostringstream err;
    // The vector has no null pointer after its last argument, so the count alone bounds what may
    // be read.
    EXPECT_EQ(AnswerCommandLine(static_cast<int>(argv.size()), argv.data(), kPlace, out, err),
              c.m_exit);
    // Only the beginning is compared, so a row need not repeat the whole usage text. Output
    // shorter than expected fails the comparison, as substr just returns what there is.
    EXPECT_EQ(out.str().substr(0, std::string(c.m_strOutStart).size()), c.m_strOutStart);
    EXPECT_EQ(err.str().substr(0, std::string(c.m_strErrStart).size()), c.m_strErrStart);
    // An empty beginning matches any output, so a stream meant to stay silent is compared whole.
    if (std::string(c.m_strOutStart).empty()) {
        EXPECT_EQ(out.str(), "");
    }
    if (std::string(c.m_strErrStart).empty()) {
        EXPECT_EQ(err.str(), "");
    }
}

// The row's name becomes part of the test's name, so it must be unique within its table and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Rows, CommandLineTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.m_strName); });

TEST(CommandLineHelp, NamesTheOptionsAndWhereTheSettingLives) {
    const char* argv[] = {"kelvane", "--help"};
    std::ostringstream out;
    std::ostringstream err;
    AnswerCommandLine(2, argv, kPlace, out, err);
    EXPECT_NE(out.str().find("--version"), std::string::npos);
    EXPECT_NE(out.str().find("Kelvane.conf"), std::string::npos);
}

TEST(CommandLineHelp, AnOutputThatCannotBeWrittenIsNoSuccess) {
    const char* argv[] = {"kelvane", "--version"};
    std::ostringstream out;
    // With the bad bit set beforehand, writes to this stream fail, so the version text cannot get
    // out and the result must be 1 instead of 0.
    out.setstate(std::ios::badbit);
    std::ostringstream err;
    EXPECT_EQ(AnswerCommandLine(2, argv, kPlace, out, err), 1);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos);
}

struct PathArgumentsCase {
    const char* m_strName;
    std::vector<const char*> m_args;  // after the program's name
    std::vector<std::string> m_paths;
};

// Only the first "--" is dropped; a later one is a path like the rest. The lone \xE9 is not valid
// UTF-8, so that row fails if names are converted on the way.
const PathArgumentsCase kPathCases[] = {
    {"None", {}, {}},
    {"OneFolder", {"/home/u/src"}, {"/home/u/src"}},
    {"InOrder", {"b.c", "a", "/x/y.java"}, {"b.c", "a", "/x/y.java"}},
    {"ToolkitValueIsNoPath", {"--display", ":3", "src"}, {"src"}},
    {"ToolkitValueJoined", {"--display=:3", "src"}, {"src"}},
    {"ToolkitFlagTakesNoValue", {"--g-fatal-warnings", "src"}, {"src"}},
    {"LoneDashIsAName", {"-"}, {"-"}},
    {"AfterDoubleDashAllArePaths", {"a", "--", "--help", "-x", "--"}, {"a", "--help", "-x", "--"}},
    {"BytesAsGiven", {"caf\xE9.c", "\xE4\xB8\xAD.c"}, {"caf\xE9.c", "\xE4\xB8\xAD.c"}},
    {"EmptyArgumentKept", {""}, {""}},
};

class PathArgumentsTest : public ::testing::TestWithParam<PathArgumentsCase> {};

TEST_P(PathArgumentsTest, TakesEveryArgumentThatIsNoOption) {
    const PathArgumentsCase& c = GetParam();
    std::vector<const char*> argv = {"kelvane"};
    argv.insert(argv.end(), c.m_args.begin(), c.m_args.end());
    EXPECT_EQ(PathArguments(static_cast<int>(argv.size()), argv.data()), c.m_paths);
}

INSTANTIATE_TEST_SUITE_P(Rows, PathArgumentsTest, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.m_strName); });

TEST(MissingPathNote, QuotesTheNameWithControlBytesEscaped) {
    EXPECT_EQ(MissingPathNote("gone.c"), "kelvane: no such file or folder: 'gone.c'\n");
    // The line break inside the name is escaped, while the one that ends the note stays a real
    // one.
    EXPECT_EQ(MissingPathNote("a\x1B[2Jb\n"),
              "kelvane: no such file or folder: 'a\\x1B[2Jb\\x0A'\n");
}

// Run from a folder of its own: relative paths are made absolute against it, absolute ones
// kept, and one that names nothing is told and left out.
TEST(StartPaths, AbsoluteAsADropGivesThemAndTheMissingTold) {
    namespace fs = std::filesystem;
    // The process ID keeps test programs running at the same time out of each other's folder.
    const fs::path base = fs::temp_directory_path() / ("kelvane-start-" + std::to_string(getpid()));
    fs::create_directories(base / "src");
    std::ofstream(base / "one.c") << "x;\n";
    const fs::path before = fs::current_path();
    fs::current_path(base);
    // Read back after entering, since the temporary folder may be reached through a symbolic link
    // and the current path then differs from the base. The absolute argument keeps the base's
    // spelling.
    const std::string root = fs::current_path().native();
    const std::string absolute = (base / "one.c").native();
    const char* argv[] = {"kelvane", "src", "gone", "--display", ":4", absolute.c_str(), "./one.c"};
    std::ostringstream err;
    const std::vector<std::string> paths = StartPaths(7, argv, err);
    // The current folder belongs to the whole process, so it is restored before the temporary one
    // is deleted and before later tests run.
    fs::current_path(before);
    fs::remove_all(base);
    // "./one.c" is joined to the folder without being normalised, and the same file given twice is
    // listed twice. ":4" is the value of "--display", so it is neither listed nor reported as
    // missing.
    EXPECT_EQ(paths, (std::vector<std::string>{root + "/src", absolute, root + "/./one.c"}));
    EXPECT_EQ(err.str(), "kelvane: no such file or folder: 'gone'\n");
}

}  // namespace
}  // namespace kelvane

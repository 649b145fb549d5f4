#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

const CommandLineCase kCases[] = {
    {"NoArguments", {}, std::nullopt, "", ""},
    {"Version", {"--version"}, 0, "kelvane " KELVANE_VERSION "\n", ""},
    {"VersionShort", {"-V"}, 0, "kelvane " KELVANE_VERSION "\n", ""},
    {"Help", {"--help"}, 0, "Usage: kelvane [OPTION]\n", ""},
    {"HelpShort", {"-h"}, 0, "Usage: kelvane [OPTION]\n", ""},
    {"HelpAfterDisplay", {"--display", ":7", "--help"}, 0, "Usage: kelvane [OPTION]\n", ""},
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
    EXPECT_EQ(AnswerCommandLine(static_cast<int>(argv.size()), argv.data(), kPlace, out, err),
              c.m_exit);
    EXPECT_EQ(out.str().substr(0, std::string(c.m_strOutStart).size()), c.m_strOutStart);
    EXPECT_EQ(err.str().substr(0, std::string(c.m_strErrStart).size()), c.m_strErrStart);
    if (std::string(c.m_strOutStart).empty()) {
        EXPECT_EQ(out.str(), "");
    }
    if (std::string(c.m_strErrStart).empty()) {
        EXPECT_EQ(err.str(), "");
    }
}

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
    out.setstate(std::ios::badbit);
    std::ostringstream err;
    EXPECT_EQ(AnswerCommandLine(2, argv, kPlace, out, err), 1);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace kelvane

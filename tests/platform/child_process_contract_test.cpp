// RunChild's contract, the same on every system: the stand-in (child_stand_in.cpp) runs as
// `git` and says what it received.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "child_process_fixture.h"
#include "platform/child_process.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using namespace std::literals;

std::string JoinPath(const std::vector<std::string>& folders) {
    std::string joined;
    for (const std::string& folder : folders) {
        if (&folder != &folders.front()) {
            joined += kPathListSeparator;
        }
        joined += folder;
    }
    return joined;
}

TEST_F(ChildProcessTest, ArgumentsArriveByteForByte) {
    const std::vector<std::string> args = {
        "plain",
        "two words",
        "tab\there",
        "",
        " ",
        "quote\"inside",
        "\"",
        "\"\"",
        "trailing\\",
        "trailing\\\\",
        "back\\\"quote",
        "a\\\\\"b",
        "\\\\server\\share\\",
        "\\",
        "\xE4\xB8\xAD\xE6\x96\x87",
        "ends with a space ",
        "$HOME * ? ; | & < > ^ %PATH% `x` 'y'",
        "new\nline",
    };
    const ChildOutput child = RunGit([&] {
        std::vector<std::string> all = {"args"};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }());
    ASSERT_TRUE(child.m_bStarted) << child.m_strError;
    EXPECT_EQ(child.m_nExitStatus, 0);
    const std::vector<std::string> got = Items(child.m_strOutput);
    ASSERT_EQ(got.size(), args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        EXPECT_EQ(got[i], args[i]) << "argument " << i;
    }
}

TEST_F(ChildProcessTest, EnvironmentHoldsOnlyWhatIsNamed) {
    SetVariable("KELVANE_TEST_KEPT", "kept");
    SetVariable("KELVANE_TEST_DROPPED", "dropped");
    SetVariable("KELVANE_TEST_REPLACED", "old");
    SetVariable("GIT_DIR", Utf8FromPath(m_root / "elsewhere"));
    SetVariable("GIT_INDEX_FILE", Utf8FromPath(m_root / "index"));
    ChildCommand command;
    command.m_args = {"git", "env"};
    command.m_keptVariables = {"KELVANE_TEST_KEPT", "KELVANE_TEST_REPLACED", "KELVANE_TEST_UNSET"};
    command.m_setVariables = {{"KELVANE_TEST_REPLACED", "new"},
                              {"KELVANE_TEST_SET", "with = sign \xE4\xB8\xAD"}};
    EXPECT_EQ(ChildVariables(command, "KELVANE_TEST_"),
              (std::vector<std::string>{"KELVANE_TEST_KEPT=kept", "KELVANE_TEST_REPLACED=new",
                                        "KELVANE_TEST_SET=with = sign \xE4\xB8\xAD"}));
    EXPECT_EQ(ChildVariables(command, "GIT_"), std::vector<std::string>{});
}

// A PATH element that is empty or relative means a folder below the child's working folder.
TEST_F(ChildProcessTest, KeptPathLosesRelativeFolders) {
    const std::string bin = Utf8FromPath(m_bin);
    const std::string other(kOtherAbsoluteFolder);
    struct Case {
        const char* m_name;
        std::vector<std::string> m_parent;
        std::vector<std::string> m_child;  // empty: no PATH at all
        bool m_bByAbsolutePath;
    };
    const Case cases[] = {
        {"relative between", {bin, "relative", ".", other}, {bin, other}, false},
        {"empty first", {"", bin}, {bin}, false},
        {"empty last", {bin, ""}, {bin}, false},
        {"empty between", {bin, "", other}, {bin, other}, false},
        {"nothing absolute", {".", "", "bin"}, {}, true},
    };
    for (const Case& c : cases) {
        SetVariable("PATH", JoinPath(c.m_parent));
        ChildCommand command;
        command.m_args = {c.m_bByAbsolutePath ? Utf8FromPath(m_git) : "git", "env"};
        command.m_keptVariables = {"PATH"};
        const std::vector<std::string> expected =
            c.m_child.empty() ? std::vector<std::string>{}
                              : std::vector<std::string>{"PATH=" + JoinPath(c.m_child)};
        EXPECT_EQ(ChildVariables(command, "PATH="), expected) << c.m_name;
    }
}

// A counted tree may hold a `git`: neither the working folder nor a relative PATH element
// may lead to it.
TEST_F(ChildProcessTest, ProgramIsNeverTakenFromTheWorkingFolder) {
    const fs::path work = m_root / "work";
    PlantStandIn(work, "git");
    PlantStandIn(work / "rel", "git");
    fs::current_path(work);
    const std::string relative = JoinPath({"", ".", "rel"});

    SetVariable("PATH", relative + kPathListSeparator + Utf8FromPath(m_bin));
    const ChildOutput found = RunGit({"self"});
    ASSERT_TRUE(found.m_bStarted) << found.m_strError;
    const std::vector<std::string> self = Items(found.m_strOutput);
    ASSERT_EQ(self.size(), 1u);
    EXPECT_TRUE(fs::equivalent(PathFromUtf8(self[0]), m_git)) << self[0];

    SetVariable("PATH", relative);
    const ChildOutput missing = RunGit({"self"});
    EXPECT_FALSE(missing.m_bStarted);
    EXPECT_FALSE(missing.m_bShortage);
    EXPECT_FALSE(missing.m_strError.empty());
    EXPECT_EQ(missing.m_strOutput, "");
}

// More than a pipe holds: the child can only finish if its output is read while it runs.
TEST_F(ChildProcessTest, LargeOutputArrivesWhole) {
    constexpr std::size_t kSize = 3 << 20;
    std::string expected(kSize, '\0');
    for (std::size_t i = 0; i < kSize; ++i) {
        expected[i] = static_cast<char>(i % 251);
    }
    const ChildOutput child = RunGit({"bytes", std::to_string(kSize)});
    ASSERT_TRUE(child.m_bStarted) << child.m_strError;
    EXPECT_EQ(child.m_nExitStatus, 0);
    ASSERT_EQ(child.m_strOutput.size(), kSize);
    EXPECT_TRUE(child.m_strOutput == expected);
}

// Standard error is read beside standard output, each past what a pipe holds, and kept up to
// its bound for the caller to show.
TEST_F(ChildProcessTest, StandardErrorIsReadBesideTheOutput) {
    const std::size_t sizes[] = {0, 10, kChildErrorsKept, 3 << 20};
    for (const std::size_t size : sizes) {
        std::string expected(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            expected[i] = static_cast<char>(i % 251);
        }
        const ChildOutput child = RunGit({"both", std::to_string(size)});
        ASSERT_TRUE(child.m_bStarted) << size << ": " << child.m_strError;
        EXPECT_EQ(child.m_nExitStatus, 0) << size;
        EXPECT_TRUE(child.m_strOutput == expected) << size;
        EXPECT_TRUE(child.m_strErrors == expected.substr(0, kChildErrorsKept)) << size;
    }
}

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i % 251);
    }
    return bytes;
}

// The stand-in writes half its errors, then its output, then the rest of its errors: past a
// pipe's worth of each, only a parent that reads both pipes at once sees it end. What is
// kept of the errors is their start, and a cut is told.
TEST_F(ChildProcessTest, StandardErrorIsKeptUpToItsBound) {
    const struct {
        const char* m_name;
        std::size_t m_nErrors;
        std::size_t m_nOutput;
        std::size_t m_nKept;
        bool m_bCut;
    } rows[] = {
        {"both past a pipe", 1 << 20, 3 << 20, kChildErrorsKept, true},
        {"errors below the bound", 60000, 3 << 20, 60000, false},
        {"errors of just the bound", kChildErrorsKept, 100, kChildErrorsKept, false},
        {"a byte past the bound", kChildErrorsKept + 1, 0, kChildErrorsKept, true},
        {"no errors", 0, 1000, 0, false},
    };
    for (const auto& row : rows) {
        const ChildOutput child =
            RunGit({"streams", std::to_string(row.m_nErrors), std::to_string(row.m_nOutput)});
        ASSERT_TRUE(child.m_bStarted) << row.m_name << ": " << child.m_strError;
        EXPECT_EQ(child.m_nExitStatus, 0) << row.m_name;
        EXPECT_EQ(child.m_strOutput.size(), row.m_nOutput) << row.m_name;
        EXPECT_TRUE(child.m_strOutput == Pattern(row.m_nOutput)) << row.m_name;
        EXPECT_EQ(child.m_strErrors.size(), row.m_nKept) << row.m_name;
        EXPECT_TRUE(child.m_strErrors == Pattern(row.m_nKept)) << row.m_name;
        EXPECT_EQ(child.m_bErrorsCut, row.m_bCut) << row.m_name;
    }
}

TEST_F(ChildProcessTest, ExitStatusIsPassedOn) {
    for (const int status : {0, 1, 3, 128, 255}) {
        const ChildOutput child = RunGit({"exit", std::to_string(status)});
        EXPECT_TRUE(child.m_bStarted) << status << ": " << child.m_strError;
        EXPECT_EQ(child.m_nExitStatus, status);
    }
}

TEST_F(ChildProcessTest, StandardInputIsEmpty) {
    const ChildOutput child = RunGit({"stdin"});
    ASSERT_TRUE(child.m_bStarted) << child.m_strError;
    EXPECT_EQ(Items(child.m_strOutput), std::vector<std::string>{"0"});
}

TEST_F(ChildProcessTest, WhatCannotRunFailsAsAValue) {
    // "./git" is there, but a relative path is taken from a folder that may be a counted tree.
    fs::current_path(m_bin);
    struct Case {
        const char* m_name;
        ChildCommand m_command;
    };
    const Case cases[] = {
        {"no program", {}},
        {"not on PATH", {{"kelvane-no-such-program"}, {}, {}}},
        {"relative path", {{Utf8FromPath(fs::path(".") / "git")}, {}, {}}},
        {"NUL in an argument", {{"git", "args", "a\0b"s}, {}, {}}},
        {"'=' in a variable's name", {{"git", "env"}, {}, {{"A=B", "c"}}}},
        {"NUL in a variable's value", {{"git", "env"}, {}, {{"A", "b\0c"s}}}},
    };
    for (const Case& c : cases) {
        const ChildOutput child = RunChild(c.m_command);
        EXPECT_FALSE(child.m_bStarted) << c.m_name;
        EXPECT_FALSE(child.m_bShortage) << c.m_name;
        EXPECT_FALSE(child.m_strError.empty()) << c.m_name;
    }
}

}  // namespace
}  // namespace kelvane

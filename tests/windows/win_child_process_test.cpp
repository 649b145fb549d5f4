// RunChild on Windows: what CreateProcess and the environment do differently there.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process_fixture.h"
#include "platform/child_process.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;

using WinChildProcessTest = ChildProcessTest;

void WriteText(const fs::path& path, const char* text) {
    std::FILE* file = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(file, nullptr);
    std::fputs(text, file);
    std::fclose(file);
}

// cmd.exe would run a batch file, and reads its arguments by rules of its own: one earlier
// on PATH, even with its extension first in PATHEXT, is passed over.
TEST_F(WinChildProcessTest, BatchFilesAreNeverRun) {
    const fs::path scripts = m_root / "scripts";
    fs::create_directories(scripts);
    WriteText(scripts / "git.bat", "@echo planted\r\n");
    WriteText(scripts / "git.cmd", "@echo planted\r\n");
    SetVariable("PATHEXT", ".BAT;.CMD;.EXE;.COM");

    SetVariable("PATH", Utf8FromPath(scripts) + ";" + Utf8FromPath(m_bin));
    const ChildOutput found = RunGit({"self"});
    ASSERT_TRUE(found.m_bStarted) << found.m_strError;
    ASSERT_EQ(Items(found.m_strOutput).size(), 1u);
    EXPECT_TRUE(fs::equivalent(PathFromUtf8(Items(found.m_strOutput)[0]), m_git));

    SetVariable("PATH", Utf8FromPath(scripts));
    const ChildOutput batch = RunGit({"self"});
    EXPECT_FALSE(batch.m_bStarted);
    EXPECT_EQ(batch.m_strOutput, "");

    ChildCommand named;
    named.m_args = {Utf8FromPath(scripts / "git.bat"), "self"};
    const ChildOutput direct = RunChild(named);
    EXPECT_FALSE(direct.m_bStarted);
    EXPECT_EQ(direct.m_strOutput, "");
}

TEST_F(WinChildProcessTest, ProgramNamesMayCarryTheirExtension) {
    for (const char* name : {"git.exe", "GIT.EXE", "Git"}) {
        ChildCommand command;
        command.m_args = {name, "args", "x"};
        const ChildOutput child = RunChild(command);
        EXPECT_TRUE(child.m_bStarted) << name << ": " << child.m_strError;
        EXPECT_EQ(Items(child.m_strOutput), std::vector<std::string>{"x"}) << name;
    }
}

// Windows matches variable names without regard to case ("Path", "PATH"), and so does the
// list of names kept and set.
TEST_F(WinChildProcessTest, VariableNamesMatchWithoutRegardToCase) {
    SetVariable("Kelvane_Test_Mixed", "kept");
    SetVariable("KELVANE_TEST_REPLACED", "old");
    ChildCommand command;
    command.m_args = {"git", "env"};
    command.m_keptVariables = {"KELVANE_TEST_MIXED", "kelvane_test_replaced"};
    command.m_setVariables = {{"kelvane_test_replaced", "new"}};
    std::vector<std::string> got;
    for (std::string entry : ChildVariables(command, "")) {
        for (char& c : entry) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (entry.rfind("KELVANE_TEST_", 0) == 0) {
            got.push_back(entry);
        }
    }
    EXPECT_EQ(got,
              (std::vector<std::string>{"KELVANE_TEST_MIXED=KEPT", "KELVANE_TEST_REPLACED=NEW"}));
}

// Windows writes PATH elements in forms of its own: quoted, or relative to the current
// drive ("\\x") or to a drive's current folder ("C:x"), which are as relative as "x".
TEST_F(WinChildProcessTest, PathElementsInWindowsForms) {
    const std::string bin = Utf8FromPath(m_bin);
    struct Case {
        std::string m_strParent;
        std::string m_strChild;
    };
    const Case cases[] = {
        {"\"" + bin + "\"", bin},
        {"C:relative;\\rooted;" + bin, bin},
        {bin + ";C:/windows", bin + ";C:/windows"},
    };
    for (const Case& c : cases) {
        SetVariable("PATH", c.m_strParent);
        ChildCommand command;
        command.m_args = {"git", "env"};
        command.m_keptVariables = {"PATH"};
        EXPECT_EQ(ChildVariables(command, "PATH="),
                  std::vector<std::string>{"PATH=" + c.m_strChild})
            << c.m_strParent;
    }
}

// System libraries need SystemRoot; the child has it though the caller did not name it.
TEST_F(WinChildProcessTest, SystemVariablesAreAlwaysKept) {
    const std::optional<std::string> root = GetVariable("SystemRoot");
    ASSERT_TRUE(root);
    ChildCommand command;
    command.m_args = {"git", "env"};
    const std::vector<std::string> got = ChildVariables(command, "SystemRoot=");
    EXPECT_EQ(got, std::vector<std::string>{"SystemRoot=" + *root});
}

// An inheritable handle of this process's own is not the child's to use. Handle numbers are
// reused, so the child says which file its handle of that number is open on, if any.
TEST_F(WinChildProcessTest, OnlyTheStandardHandlesAreInherited) {
    const fs::path marker = m_root / "marker";
    WriteText(marker, "x");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE file = CreateFileW(marker.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const ChildOutput child =
        RunGit({"handle", std::to_string(reinterpret_cast<std::intptr_t>(file))});
    CloseHandle(file);
    ASSERT_TRUE(child.m_bStarted) << child.m_strError;
    const std::vector<std::string> got = Items(child.m_strOutput);
    ASSERT_EQ(got.size(), 1u);
    // The scratch folder's name is drawn at random: no other file's path holds it.
    EXPECT_EQ(got[0].find(Utf8FromPath(m_root.filename())), std::string::npos) << got[0];
}

}  // namespace
}  // namespace kelvane

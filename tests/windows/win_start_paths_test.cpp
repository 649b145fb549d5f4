// The desktop program's command line on Windows, as Explorer's context menu and a console give
// it: each path made absolute as the system resolves it, in UTF-8, and one that names nothing
// told and left out.
// clang-format off
#include "app/start_paths.h"
#include "platform/win_text.h"
#include "win_test_folder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <windows.h>
// clang-format on

namespace kelvane {
namespace {

// The current folder while it lives.
class InFolder {
  public:
    explicit InFolder(const std::string& folder) {
        wchar_t before[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, before);
        m_strBefore = before;
        SetCurrentDirectoryW(WideFromUtf8(folder).c_str());
    }
    ~InFolder() { SetCurrentDirectoryW(m_strBefore.c_str()); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    std::wstring m_strBefore;
};

struct StartCase {
    const char* m_strName;
    std::vector<std::string> m_args;   // below the test folder when relative
    std::vector<std::string> m_paths;  // below the test folder
    const char* m_strErr;
};

TEST(WinStartPaths, MadeAbsoluteInUtf8AndTheMissingTold) {
    const WinTestFolder folder;
    folder.Write("src\\a.c", "x;\n");
    folder.Write("\xE4\xB8\xAD\xE6\x96\x87\\b.c", "x;\n");  // 中文
    const std::string root = folder.Path();
    const StartCase cases[] = {
        {"a relative folder", {"src"}, {"\\src"}, ""},
        {"a relative file, forward slash", {"src/a.c"}, {"\\src\\a.c"}, ""},
        {"a Chinese folder name", {"\xE4\xB8\xAD\xE6\x96\x87"}, {"\\\xE4\xB8\xAD\xE6\x96\x87"}, ""},
        {"an absolute path, as Explorer gives it", {root + "\\src"}, {"\\src"}, ""},
        {"an option is no path", {"-v", "src"}, {"\\src"}, ""},
        {"a missing one is left out",
         {"gone", "src"},
         {"\\src"},
         "kelvane: no such file or folder: 'gone'\n"},
    };
    const InFolder in(root);
    for (const StartCase& row : cases) {
        std::vector<const char*> argv = {"kelvane.exe"};
        for (const std::string& arg : row.m_args) {
            argv.push_back(arg.c_str());
        }
        std::ostringstream err;
        const std::vector<std::string> paths =
            StartPaths(static_cast<int>(argv.size()), argv.data(), err);
        std::vector<std::string> expected;
        for (const std::string& below : row.m_paths) {
            expected.push_back(root + below);
        }
        EXPECT_EQ(paths, expected) << row.m_strName;
        EXPECT_EQ(err.str(), row.m_strErr) << row.m_strName;
    }
}

}  // namespace
}  // namespace kelvane

// The installer's edit of the user's PATH: only the program's folder changes, whatever the
// rest holds and however long it is.
#include "packaging/windows/path_entries.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvane {
namespace {

constexpr wchar_t kBin[] = L"C:\\Users\\u\\AppData\\Local\\Programs\\Kelvane\\bin";

TEST(PathEntriesTest, AddingAndRemovingTheFolder) {
    struct Case {
        std::wstring m_path;
        std::wstring m_added;
        std::wstring m_removed;
    };
    const std::wstring bin = kBin;
    const Case cases[] = {
        {L"", bin, L""},
        {L"C:\\a", L"C:\\a;" + bin, L"C:\\a"},
        {L"C:\\a;", L"C:\\a;" + bin, L"C:\\a"},  // the folder takes the empty last entry
        {L"%USERPROFILE%\\bin;C:\\a", L"%USERPROFILE%\\bin;C:\\a;" + bin,
         L"%USERPROFILE%\\bin;C:\\a"},
        // Already there, in another case, with a trailing '\' or quoted: not added twice,
        // and every such entry goes.
        {L"C:\\a;" + bin, L"C:\\a;" + bin, L"C:\\a"},
        {L"c:\\users\\U\\appdata\\local\\programs\\kelvane\\BIN\\;C:\\a",
         L"c:\\users\\U\\appdata\\local\\programs\\kelvane\\BIN\\;C:\\a", L"C:\\a"},
        {L"\"" + bin + L"\";C:\\a;" + bin, L"\"" + bin + L"\";C:\\a;" + bin, L"C:\\a"},
        // A folder inside it, or one whose name it begins, is another folder.
        {bin + L"\\x;" + bin + L"2", bin + L"\\x;" + bin + L"2;" + bin, bin + L"\\x;" + bin + L"2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathWithFolder(c.m_path, bin), c.m_added) << c.m_path.size();
        EXPECT_EQ(PathWithoutFolder(c.m_added, bin), c.m_removed) << c.m_path.size();
    }
}

// Far past the 1024 characters of NSIS's strings and the 2047 of the old setx: nothing cut.
TEST(PathEntriesTest, ALongPathIsKeptWhole) {
    std::wstring path;
    for (int i = 0; i < 400; ++i) {
        path += L"C:\\Tools\\folder" + std::to_wstring(i) + L";";
    }
    path.pop_back();
    ASSERT_GT(path.size(), 7000U);
    const std::wstring added = PathWithFolder(path, kBin);
    EXPECT_EQ(added, path + L";" + kBin);
    EXPECT_EQ(PathWithoutFolder(added, kBin), path);
}

}  // namespace
}  // namespace kelvane

#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/folder_scan.h"
#include "platform/file_names.h"
#include "platform/folder_enumerator.h"
#include "platform/path_probe.h"
#include "platform/source_file.h"
#include "platform/system_encoding.h"
#include "platform/win_text.h"
#include "win_test_folder.h"

namespace kelvane {
namespace {

constexpr char kSource[] = "int a;\n// b\n";
constexpr LineCounts kSourceCounts{1, 1, 1};

std::vector<std::string> ScanNames(const std::string& folder, Language language) {
    const std::unique_ptr<FolderEnumerator> enumerator = MakeFolderEnumerator();
    FoundFiles found;
    ScanFolder(folder, language, NameEncoding::Utf8, *enumerator, found);
    std::vector<std::string> names;
    for (const FileRef& entry : found) {
        names.push_back(entry.Path().substr(folder.size() + 1));
    }
    std::sort(names.begin(), names.end());
    return names;
}

FileCount Count(const std::string& path) {
    LineCounter counter;
    return CountSourceFile(counter, path, Language::Cpp);
}

// scripts/test windows runs the suite in two code pages and says which it expects.
TEST(WinSystemEncodingTest, FollowsTheAnsiCodePage) {
    const char* expected = std::getenv("KELVANE_EXPECTED_CODE_PAGE");
    if (expected == nullptr) {
        GTEST_SKIP() << "no code page named for this run";
    }
    ASSERT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
    struct Case {
        UINT m_nCodePage;
        NameEncoding m_encoding;
    };
    for (const Case& c : {Case{1252, NameEncoding::SingleByte}, Case{936, NameEncoding::Cp936},
                          Case{CP_UTF8, NameEncoding::Utf8}}) {
        if (c.m_nCodePage == GetACP()) {
            EXPECT_EQ(SystemNameEncoding(), c.m_encoding);
        }
    }
}

TEST(WinTextTest, WideRoundTripLosesNothing) {
    const std::wstring cases[] = {
        L"",           L"plain.c", L"\u4E2D\u6587.c", L"\U0001F600.c",
        L"a\xD800z.c", L"\xDC00",  L"\xDBFF\xDFFF",   L"\xD800\xD800",
    };
    for (const std::wstring& wide : cases) {
        EXPECT_EQ(WideFromUtf8(Utf8FromWide(wide)), wide) << Utf8FromWide(wide);
    }
}

TEST(WinTextTest, Utf8Forms) {
    struct Case {
        std::wstring m_wide;
        std::string m_utf8;
    };
    const Case cases[] = {
        {L"\u4E2D", "\xE4\xB8\xAD"},
        {L"\U0001F600", "\xF0\x9F\x98\x80"},
        {L"\xD800", "\xED\xA0\x80"},  // a lone surrogate keeps its value
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8FromWide(c.m_wide), c.m_utf8);
    }
    // Bytes no UTF-8 sequence starts with, or a sequence cut short, stand for U+FFFD each.
    EXPECT_EQ(WideFromUtf8("a\xFF"
                           "b\xE4\xB8"),
              L"a\xFFFD"
              L"b\xFFFD\xFFFD");
    EXPECT_EQ(WideFromUtf8("\xC0\xAF"), L"\xFFFD\xFFFD");  // an overlong '/'
}

TEST(WinTextTest, LongPathForm) {
    struct Case {
        std::string m_path;
        std::wstring m_form;
    };
    const Case cases[] = {
        {"C:\\a\\b.c", L"\\\\?\\C:\\a\\b.c"},
        {"C:/a/x/../b.c", L"\\\\?\\C:\\a\\b.c"},
        {"\\\\server\\share\\b.c", L"\\\\?\\UNC\\server\\share\\b.c"},
        {"\\\\?\\C:\\a\\..\\b.c", L"\\\\?\\C:\\a\\..\\b.c"},  // taken as it is written
        {"\\\\.\\pipe\\x.c", L"\\\\.\\pipe\\x.c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LongPathForm(c.m_path), c.m_form) << c.m_path;
    }
}

// Only the part the user gave is normalised: the listed names behind it stay as they are.
TEST(WinTextTest, LongPathFormOfListedNames) {
    struct Case {
        std::string m_path;
        std::size_t m_nListedFrom;
        std::wstring m_form;
    };
    const Case cases[] = {
        {"C:\\a\\aux.c", 5, L"\\\\?\\C:\\a\\aux.c"},
        {"C:\\a\\COM1.h", 5, L"\\\\?\\C:\\a\\COM1.h"},
        {"C:\\a\\v1.\\b.c", 5, L"\\\\?\\C:\\a\\v1.\\b.c"},
        {"C:\\a\\end \\b.c", 5, L"\\\\?\\C:\\a\\end \\b.c"},
        {"C:/a/x/../sub/nul.c", 10, L"\\\\?\\C:\\a\\sub\\nul.c"},  // git's '/' too
        {"C:\\a\\b.c", 0, L"\\\\?\\C:\\a\\b.c"},
        {"C:\\a\\b.c", 99, L"\\\\?\\C:\\a\\b.c"},
        {"\\\\server\\share\\aux.c", 15, L"\\\\?\\UNC\\server\\share\\aux.c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LongPathForm(c.m_path, c.m_nListedFrom), c.m_form) << c.m_path;
    }
    // What the user names is the system's to read: a device name stays a device.
    EXPECT_EQ(LongPathForm("C:\\a\\aux.c", 0).compare(0, 4, L"\\\\.\\"), 0);
}

// Names with characters of every kind are listed, open, and count; the list name follows
// the code page, '?' where it lacks a character.
TEST(WinFileNamesTest, EveryNameIsFoundAndOpens) {
    struct Case {
        std::string m_name;     // UTF-8
        std::string m_gbk;      // as a Cp936 list holds it
        std::string m_western;  // as a SingleByte list holds it on a 1252 system
    };
    const Case cases[] = {
        {"plain.c", "plain.c", "plain.c"},
        {"\xE4\xB8\xAD\xE6\x96\x87.c", "\xD6\xD0\xCE\xC4.c", "??.c"},  // 中文
        {"caf\xC3\xA9.c", "caf\xA8\xA6.c", "caf\xE9.c"},               // café
        {"\xE2\x82\xAC.c", "\x80.c", "\x80.c"},                        // €
        {"\xE0\xB8\x81.c", "?.c", "?.c"},                              // Thai ko kai
    };
    const WinTestFolder folder;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        ASSERT_FALSE(folder.Write("sub\\" + c.m_name, kSource).empty()) << c.m_name;
        expected.push_back("sub\\" + c.m_name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ScanNames(folder.Path(), Language::Cpp), expected);

    const bool westernSystem = GetACP() == 1252;
    for (const Case& c : cases) {
        const std::string path = folder.Path() + "\\sub\\" + c.m_name;
        const FileCount count = Count(path);
        EXPECT_EQ(count.m_status, CountStatus::Ok) << c.m_name;
        EXPECT_EQ(count.m_counts, kSourceCounts) << c.m_name;

        // The list name changes; the path that opens the file stays.
        const auto listName = [&](NameEncoding encoding) {
            FoundFiles entries;
            entries.Add(path, c.m_name);
            ToListNames(entries, encoding);
            EXPECT_EQ(entries[0].Path(), path) << c.m_name;
            return std::string(entries[0].Name());
        };
        EXPECT_EQ(listName(NameEncoding::Cp936), c.m_gbk) << c.m_name;
        if (westernSystem) {
            EXPECT_EQ(listName(NameEncoding::SingleByte), c.m_western) << c.m_name;
        }
        EXPECT_EQ(listName(NameEncoding::Utf8), c.m_name);
    }
}

TEST(WinFileNamesTest, PathsLongerThanMaxPath) {
    const WinTestFolder folder;
    std::string relative;
    while (relative.size() < 2 * MAX_PATH) {
        relative += std::string(40, 'd') + "\\";
    }
    const std::string path = folder.Write(relative + "deep.c", kSource);
    ASSERT_FALSE(path.empty());
    ASSERT_GT(path.size(), std::size_t{MAX_PATH});

    EXPECT_EQ(ScanNames(folder.Path(), Language::Cpp),
              std::vector<std::string>{relative + "deep.c"});
    const FileCount count = Count(path);
    EXPECT_EQ(count.m_status, CountStatus::Ok);
    EXPECT_EQ(count.m_counts, kSourceCounts);
    EXPECT_EQ(ProbePath(path).m_kind, PathKind::File);
    EXPECT_EQ(ProbePath(path.substr(0, path.rfind('\\'))).m_kind, PathKind::Folder);
    // A sub-folder deep down is a root like any other.
    const std::string deepFolder = path.substr(0, path.rfind('\\'));
    EXPECT_EQ(ScanNames(deepFolder, Language::Cpp), std::vector<std::string>{"deep.c"});
}

// A junction that leads back up: the real Windows way, when the file system takes it.
bool MakeJunction(const std::string& link, const std::string& target) {
    const std::wstring linkPath = LongPathForm(link);
    if (!CreateDirectoryW(linkPath.c_str(), nullptr)) {
        return false;
    }
    HANDLE handle = CreateFileW(linkPath.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        RemoveDirectoryW(linkPath.c_str());
        return false;
    }
    const std::wstring substitute = L"\\??\\" + LongPathForm(target).substr(4);
    const std::size_t bytes = substitute.size() * sizeof(wchar_t);
    // REPARSE_DATA_BUFFER of a mount point: tag, sizes, then the substitute name and an
    // empty print name, both NUL-terminated.
    std::vector<char> buffer(20 + bytes + 2 * sizeof(wchar_t), 0);
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    const auto dataLength = static_cast<WORD>(buffer.size() - 8);
    const auto nameLength = static_cast<WORD>(bytes);
    const auto printOffset = static_cast<WORD>(bytes + sizeof(wchar_t));
    std::memcpy(buffer.data(), &tag, 4);
    std::memcpy(buffer.data() + 4, &dataLength, 2);
    std::memcpy(buffer.data() + 10, &nameLength, 2);
    std::memcpy(buffer.data() + 12, &printOffset, 2);
    std::memcpy(buffer.data() + 16, substitute.data(), bytes);
    DWORD returned = 0;
    const bool ok =
        DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(),
                        static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr) != 0;
    CloseHandle(handle);
    if (!ok) {
        RemoveDirectoryW(linkPath.c_str());
    }
    return ok;
}

TEST(WinFolderEnumeratorTest, JunctionLoopIsNotFollowed) {
    const WinTestFolder folder;
    std::string root = folder.Path() + "\\top";
    folder.Write("top\\a.c", kSource);
    folder.Write("top\\sub\\b.c", kSource);
    if (!MakeJunction(root + "\\sub\\up", root)) {
        // Wine does not make junctions; scripts/test windows leaves a tree whose link
        // loops as a Unix symbolic link, which Wine lists as a reparse point.
        const char* hostLoop = std::getenv("KELVANE_HOST_LOOP");
        if (hostLoop == nullptr || ProbePath(hostLoop).m_kind != PathKind::Folder) {
            GTEST_SKIP() << "this file system makes no junctions, and no looped tree was given";
        }
        root = hostLoop;
    }
    EXPECT_EQ(ScanNames(root, Language::Cpp), (std::vector<std::string>{"a.c", "sub\\b.c"}));
}

// Named pipes, consoles and devices count 0, 0, 0, and none of them is waited on.
TEST(WinSourceFileTest, DevicesAndPipesCountNothing) {
    HANDLE pipe = CreateNamedPipeW(L"\\\\.\\pipe\\x.c", PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0,
                                   0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    for (const char* path : {"NUL", "nul", "CON", "\\\\.\\NUL", "\\\\.\\pipe\\x.c", "COM1"}) {
        const FileCount count = Count(path);
        EXPECT_EQ(count.m_status, CountStatus::NotCounted) << path;
        EXPECT_EQ(count.m_counts, LineCounts{}) << path;
    }
    // Its only instance is still free: nothing connected to the pipe.
    HANDLE client = CreateFileW(L"\\\\.\\pipe\\x.c", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(client, INVALID_HANDLE_VALUE);
    if (client != INVALID_HANDLE_VALUE) {
        CloseHandle(client);
    }
    CloseHandle(pipe);

    EXPECT_EQ(ProbePath("NUL").m_kind, PathKind::File);
}

TEST(WinSourceFileTest, FoldersAndMissingFilesCountNothing) {
    const WinTestFolder folder;
    folder.MakeFolder("dir.c");
    for (const std::string& path : {folder.Path() + "\\dir.c", folder.Path() + "\\absent.c",
                                    folder.Path() + "\\absent\\x.c", std::string("Q:\\x.c")}) {
        const FileCount count = Count(path);
        EXPECT_EQ(count.m_status, CountStatus::NotCounted) << path;
    }
    struct Case {
        std::string m_path;
        PathKind m_kind;
        int m_nError;  // errno
    };
    const Case probes[] = {
        {folder.Path(), PathKind::Folder, 0},
        {folder.Path() + "\\dir.c", PathKind::Folder, 0},
        {folder.Path() + "/dir.c/", PathKind::Folder, 0},
        {folder.Path() + "\\absent.c", PathKind::Missing, ENOENT},
        {folder.Path() + "\\absent\\x.c", PathKind::Missing, ENOENT},
    };
    for (const Case& c : probes) {
        const PathProbe probe = ProbePath(c.m_path);
        EXPECT_EQ(probe.m_kind, c.m_kind) << c.m_path;
        EXPECT_EQ(probe.m_nError, c.m_nError) << c.m_path;
    }
}

TEST(WinPathProbeTest, LastSeparatorIsEitherSlash) {
    struct Case {
        std::string_view m_path;
        std::size_t m_pos;
    };
    const Case cases[] = {
        {"a\\b/c.c", 3},
        {"a/b\\c.c", 3},
        {"c.c", std::string_view::npos},
        {"C:\\c.c", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindLastSeparator(c.m_path, NameEncoding::Utf8), c.m_pos) << c.m_path;
    }
}

}  // namespace
}  // namespace kelvane

// The Windows counter as a user runs it: wide arguments, output through a pipe.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win_text.h"
#include "win_test_folder.h"

namespace kelvane {
namespace {

using namespace std::literals;

struct RunResult {
    DWORD m_nExitCode = 0;
    std::string m_strOut;
    std::string m_strErr;
};

std::string ReadAll(HANDLE pipe) {
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        bytes.append(buffer, got);
    }
    return bytes;
}

// The counter beside the tests: <build>\tests\x.exe and <build>\bin\kelvane-cli.exe.
std::wstring CounterPath() {
    wchar_t self[MAX_PATH];
    const std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    const std::wstring tests = path.substr(0, path.rfind(L'\\'));
    return tests.substr(0, tests.rfind(L'\\')) + L"\\bin\\kelvane-cli.exe";
}

// Runs the counter with UTF-8 `args`, quoted for the wide command line.
RunResult RunCounter(const std::vector<std::string>& args) {
    std::wstring command = L"\"" + CounterPath() + L"\"";
    for (const std::string& arg : args) {
        command += L" \"" + WideFromUtf8(arg) + L"\"";
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead = nullptr;
    HANDLE outWrite = nullptr;
    HANDLE errRead = nullptr;
    HANDLE errWrite = nullptr;
    CreatePipe(&outRead, &outWrite, &inherit, 1 << 20);
    CreatePipe(&errRead, &errWrite, &inherit, 1 << 20);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    RunResult result;
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process) != 0;
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (started) {
        result.m_strOut = ReadAll(outRead);
        result.m_strErr = ReadAll(errRead);
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &result.m_nExitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        result.m_nExitCode = 255;
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    return result;
}

constexpr char kSource[] = "int a;\n// b\n";

// 中, and ก (Thai), which neither code page 936 nor 1252 has.
constexpr char kChinese[] = "b\xE4\xB8\xAD.c";
constexpr char kThai[] = "c\xE0\xB8\x81.c";

TEST(WinCliTest, CsvIsUtf8WithLineFeeds) {
    const WinTestFolder folder;
    folder.Write("a.c", kSource);
    folder.Write(kChinese, "x;\n\n");
    folder.Write(std::string("sub\\") + kThai, "/* a\nb */\n");
    folder.Write("skip.txt", kSource);
    const RunResult run = RunCounter({"--lang", "c", "--format", "csv", folder.Path()});
    EXPECT_EQ(run.m_nExitCode, 0U);
    EXPECT_EQ(run.m_strErr, "");
    const std::string& root = folder.Path();
    EXPECT_EQ(run.m_strOut, "path,name,code,comment,blank,total\n" + root + "\\a.c,a.c,1,1,1,3\n" +
                                root + "\\" + kChinese + "," + kChinese + ",1,0,2,3\n" + root +
                                "\\sub\\" + kThai + "," + kThai + ",0,2,1,3\n");
}

// Names that Win32 path normalisation would turn into a device or strip of their trailing
// dots and spaces, as archives, git, WSL and Samba bring them: each counts as on Linux, on
// one thread and on several (where the walk hands folders to other walkers by their path).
TEST(WinCliTest, NamesTheSystemListedCountAsTheyAre) {
    struct Case {
        std::string m_relative;
        std::string m_bytes;
        std::string m_counts;  // code,comment,blank,total
    };
    // Eight folders at the top, so that two threads hand them out.
    const Case cases[] = {
        {"aux.c", "int a;\n// b\n", "1,1,1,3"},
        {"con.h", "x;\n", "1,0,1,2"},
        {"nul.cpp", "/* a\nb */\n\n", "0,2,2,4"},
        {"COM1.c", "a;\nb;\n", "2,0,1,3"},
        {"Lpt9.h", "\n", "0,0,2,2"},
        {"dots.\\a.c", "int a;\n// b\n", "1,1,1,3"},
        {"ends in space \\b.c", "x;\n", "1,0,1,2"},
        {"v1.\\v2..\\prn.h", "// c\n", "0,1,1,2"},
        {"aux\\clock$.c", "a;\n", "1,0,1,2"},
        {"com9.\\z.c", "z;\n", "1,0,1,2"},
        {"nul\\w.c", "w;\n", "1,0,1,2"},
        {"trail. .\\t.c", "t;\n", "1,0,1,2"},
        {"con. \\nul. \\q.c", "q;\n", "1,0,1,2"},
    };
    const WinTestFolder folder;
    for (const Case& c : cases) {
        ASSERT_FALSE(folder.Write(c.m_relative, c.m_bytes).empty()) << c.m_relative;
    }
    for (const char* jobs : {"1", "2"}) {
        const RunResult run = RunCounter({"--jobs", jobs, "--format", "csv", folder.Path()});
        EXPECT_EQ(run.m_nExitCode, 0U) << jobs;
        EXPECT_EQ(run.m_strErr, "") << jobs;
        for (const Case& c : cases) {
            const std::string name = c.m_relative.substr(c.m_relative.rfind('\\') + 1);
            const std::string row =
                folder.Path() + "\\" + c.m_relative + "," + name + "," + c.m_counts + "\n";
            EXPECT_NE(run.m_strOut.find(row), std::string::npos)
                << jobs << " " << c.m_relative << "\n"
                << run.m_strOut;
        }
    }
}

// A list as `dir /b > list` writes it: names in the ANSI code page, CR LF line ends. Each
// name that this system's code page holds is written in it; UTF-8 entries stay UTF-8.
TEST(WinCliTest, ListsInTheAnsiCodePageAreRead) {
    struct Case {
        std::string m_name;  // UTF-8
        bool m_bAnsi;        // written in the ANSI code page
    };
    const Case cases[] = {
        {"plain.c", true},         {"\xE4\xB8\xAD\xE6\x96\x87.c", true},  // 中文, GBK at 936
        {"caf\xC3\xA9.c", true},    // café, one byte at 1252, two at 936
        {"\xC3\x84rger.h", true},   // Ärger
        {"\xE4\xB8\xAD.c", false},  // 中 as UTF-8 beside them
        {"\xE0\xB8\x81.c", false},  // Thai ko kai: in neither code page
    };
    const WinTestFolder folder;
    std::string list;
    std::string expected = "path,name,code,comment,blank,total\n";
    std::vector<std::string> rows;
    for (const Case& c : cases) {
        const std::string path = folder.Write("src\\" + c.m_name, kSource);
        ASSERT_FALSE(path.empty()) << c.m_name;
        const std::string ansi = CodePageFromWide(WideFromUtf8(path), GetACP());
        if (c.m_bAnsi && ansi.find('?') != std::string::npos) {
            continue;  // not in this system's code page
        }
        list += (c.m_bAnsi ? ansi : path) + "\r\n";
        rows.push_back(path + "," + c.m_name + ",1,1,1,3\n");
    }
    const std::string listPath = folder.Write("list.txt", list);
    const RunResult run = RunCounter({"--format", "csv", "--files-from", listPath});
    EXPECT_EQ(run.m_nExitCode, 0U) << run.m_strErr;
    EXPECT_EQ(run.m_strErr, "");
    for (const std::string& row : rows) {
        EXPECT_NE(run.m_strOut.find(row), std::string::npos) << row << run.m_strOut;
    }
    EXPECT_EQ(run.m_strOut.find('\r'), std::string::npos) << run.m_strOut;
}

TEST(WinCliTest, ArgumentsKeepCharactersOutsideTheCodePage) {
    const WinTestFolder folder;
    const std::string path = folder.Write(kThai, kSource);
    const RunResult run = RunCounter({"--format", "json", path});
    EXPECT_EQ(run.m_nExitCode, 0U);
    EXPECT_NE(run.m_strOut.find(std::string("\"name\":\"") + kThai + "\""), std::string::npos)
        << run.m_strOut;
    EXPECT_EQ(run.m_strOut.find("name_escaped"), std::string::npos);
    EXPECT_EQ(run.m_strOut.find('\r'), std::string::npos);
}

// The system's own words for `error` in `language`, as its message table has them.
std::string SystemText(DWORD error, LANGID language) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text != nullptr ? text : L"", length);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) {
        message.pop_back();
    }
    return Utf8FromWide(message);
}

// LANGUAGE for as long as it lives (empty: unset), for the counters it starts.
class ScopedLanguage {
  public:
    explicit ScopedLanguage(const wchar_t* language) {
        SetEnvironmentVariableW(L"LANGUAGE", *language != L'\0' ? language : nullptr);
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
    ~ScopedLanguage() { SetEnvironmentVariableW(L"LANGUAGE", nullptr); }
};

// The texts come from the same catalogs as on Linux, chosen by LANGUAGE or else by the
// user's UI language; the system's reasons from its own message table in that language.
TEST(WinCliTest, ExitCodesAndMessages) {
    const WinTestFolder folder;
    const std::string missing = folder.Path() + "\\missing.c";
    const LANGID chinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
    const LANGID english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    const bool chineseInterface = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
    struct Language {
        const wchar_t* m_language;
        bool m_bChinese;
    };
    const Language languages[] = {
        {L"zh_CN", true},
        {L"en", false},
        {L"fr:en_GB", false},
        {L"", chineseInterface},
    };
    for (const Language& language : languages) {
        const ScopedLanguage chosen(language.m_language);
        const std::string shown = Utf8FromWide(language.m_language);
        const bool zh = language.m_bChinese;
        struct Case {
            std::vector<std::string> m_args;
            DWORD m_nExitCode;
            std::string m_strOut;
            std::string m_strErr;
        };
        const Case cases[] = {
            {{"--format", "csv", missing},
             2,
             "path,name,code,comment,blank,total\n",
             // Messages show a path as the table does: its separators once.
             "kelvane-cli: " + missing + ": " +
                 SystemText(ERROR_FILE_NOT_FOUND, zh ? chinese : english) + "\n"},
            // A device named by itself is never read, and not shown as an empty file unsaid.
            {{"--format", "csv", "NUL"},
             1,
             "path,name,code,comment,blank,total\nNUL,NUL,0,0,0,0\n",
             zh ? "kelvane-cli: NUL: 不是普通文件，未读取\n"
                : "kelvane-cli: NUL: not a regular file: not read\n"},
            {{"--jobs", "0", "NUL"},
             2,
             "",
             zh ? "kelvane-cli: --jobs: 值 0 不在 1 到 1024 之间\n"
                : "kelvane-cli: --jobs: Value 0 not in range 1 to 1024\n"},
            {{"--lang", "cobol", "NUL"}, 2, "", ""},
        };
        for (const Case& c : cases) {
            const RunResult run = RunCounter(c.m_args);
            EXPECT_EQ(run.m_nExitCode, c.m_nExitCode) << shown << " " << c.m_args.front();
            EXPECT_EQ(run.m_strOut, c.m_strOut) << shown << " " << c.m_args.front();
            if (!c.m_strErr.empty()) {
                // The first line: a usage follows a wrong command line.
                EXPECT_EQ(run.m_strErr.substr(0, run.m_strErr.find('\n') + 1), c.m_strErr) << shown;
            } else if (c.m_nExitCode != 0) {
                EXPECT_NE(run.m_strErr, "") << shown;
            }
        }
        const std::string help = RunCounter({"--help"}).m_strOut;
        EXPECT_NE(help.find(zh ? "用法: kelvane-cli [选项]" : "Usage: kelvane-cli [OPTIONS]"),
                  std::string::npos)
            << shown << "\n"
            << help;
    }
}

// The help words a Windows user types; CLI11 reads "/h" as "-h" by itself.
TEST(WinCliTest, WindowsHelpWordsPrintTheHelp) {
    const RunResult help = RunCounter({"--help"});
    ASSERT_EQ(help.m_nExitCode, 0U);
    ASSERT_NE(help.m_strOut, "");
    for (const char* word : {"/?", "/h", "-h"}) {
        const RunResult run = RunCounter({word});
        EXPECT_EQ(run.m_nExitCode, 0U) << word;
        EXPECT_EQ(run.m_strOut, help.m_strOut) << word;
        EXPECT_EQ(run.m_strErr, "") << word;
    }
    // Only a whole argument: a path argument never holds a '?'.
    EXPECT_EQ(RunCounter({"--format", "csv", "/?x"}).m_nExitCode, 2U);
}

TEST(WinCliTest, TableToAPipeIsUtf8) {
    const WinTestFolder folder;
    folder.Write(kChinese, kSource);
    const RunResult run = RunCounter({folder.Path()});
    EXPECT_EQ(run.m_nExitCode, 0U);
    EXPECT_NE(run.m_strOut.find(kChinese), std::string::npos) << run.m_strOut;
    EXPECT_EQ(run.m_strOut.find('\r'), std::string::npos);
}

// The path column of the table shows what lies below the folder named, whatever code page the
// list's names are in.
TEST(WinCliTest, PathColumnStartsBelowTheFolderNamed) {
    const WinTestFolder folder;
    folder.Write(std::string("sub\\") + kChinese, kSource);
    const RunResult run = RunCounter({"--paths", folder.Path()});
    EXPECT_EQ(run.m_nExitCode, 0U);
    // The separator shows once: no Windows name can hold a backslash.
    EXPECT_NE(run.m_strOut.find(std::string("\n") + "sub\\" + kChinese), std::string::npos)
        << run.m_strOut;
}

// --git with a stand-in for git.exe on PATH, which lists the folder's tracked-files as git
// would: the counter finds it on PATH and hands it the folder whole.
TEST(WinCliTest, GitIsFoundOnPath) {
    const WinTestFolder folder;
    folder.Write("a.c", kSource);
    folder.Write(std::string("sub\\") + kChinese, kSource);
    folder.Write("untracked.c", kSource);
    folder.Write("tracked-files", "a.c\0sub/"s + kChinese + "\0notes.txt\0"s);
    const std::string bin = folder.MakeFolder("bin dir");
    const std::wstring tests = CounterPath().substr(0, CounterPath().rfind(L"\\bin\\"));
    ASSERT_TRUE(CopyFileW((tests + L"\\tests\\child_stand_in.exe").c_str(),
                          WideFromUtf8(bin + "\\git.exe").c_str(), FALSE));
    const std::string empty = folder.MakeFolder("empty");
    wchar_t saved[32768];
    const DWORD savedSize = GetEnvironmentVariableW(L"PATH", saved, 32768);

    SetEnvironmentVariableW(L"PATH", WideFromUtf8(empty + ";" + bin).c_str());
    const RunResult found = RunCounter({"--git", "--format", "csv", folder.Path()});
    SetEnvironmentVariableW(L"PATH", WideFromUtf8(empty).c_str());
    const RunResult missing = RunCounter({"--git", folder.Path()});
    SetEnvironmentVariableW(L"PATH", savedSize > 0 ? saved : nullptr);

    EXPECT_EQ(found.m_nExitCode, 0U) << found.m_strErr;
    EXPECT_EQ(found.m_strErr, "");
    EXPECT_NE(found.m_strOut.find(",a.c,1,1,1,3\n"), std::string::npos) << found.m_strOut;
    EXPECT_NE(found.m_strOut.find(","s + kChinese + ",1,1,1,3\n"), std::string::npos)
        << found.m_strOut;
    EXPECT_EQ(found.m_strOut.find("untracked"), std::string::npos) << found.m_strOut;
    EXPECT_EQ(missing.m_nExitCode, 2U);
    EXPECT_NE(missing.m_strErr.find("git"), std::string::npos) << missing.m_strErr;
}

}  // namespace
}  // namespace kelvane

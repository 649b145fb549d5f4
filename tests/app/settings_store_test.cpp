#include "app/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/config.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/resource_ids.h"
#include "app/user_file_config.h"
#include "tests/app/gui_test_support.h"

namespace kelvane {
namespace {

using namespace std::string_literals;

TEST(CreateUserConfig, MakesItsFolderUnderTheUsersConfigFolder) {
    const test::TempFolder temp;
    const wxString configHome = wxString::FromUTF8(temp.Path()) + "/not-yet";
    ASSERT_TRUE(wxSetEnv("XDG_CONFIG_HOME", configHome));

    const UserConfig config = CreateUserConfig("Kelvane");
    EXPECT_TRUE(wxFileName::DirExists(configHome + "/Kelvane"));
    ConfigSettingsStore(*config).WriteString("Settings", "OpenFilePath",
                                             wxString::FromUTF8("/src/中"));

    // A second store over the same file, as at the next start of the program.
    const UserConfig again = CreateUserConfig("Kelvane");
    EXPECT_TRUE(wxFileName::FileExists(configHome + "/Kelvane/Kelvane.conf"));
    EXPECT_EQ(ConfigSettingsStore(*again).ReadString("Settings", "OpenFilePath"),
              std::optional<wxString>(wxString::FromUTF8("/src/中")));
    EXPECT_EQ(ConfigSettingsStore(*again).ReadString("Settings", "Missing"), std::nullopt);
}

struct RoundTripCase {
    const char* m_name;
    std::string m_strPath;  // bytes, as the file system holds them
};

// A folder comes back from the file, at the next start, holding the bytes it was stored with:
// nothing in it is taken for a variable, an escape, a comment or a separator, and no space is
// trimmed.
TEST(ConfigSettingsStore, AFolderComesBackByteForByte) {
    const RoundTripCase cases[] = {
        {"variables", "/tmp/x$HOME/y ${USER}z"},
        {"escaped dollar", "/tmp/a\\$HOME"},
        {"Windows variable", "/tmp/%PATH%/x"},
        {"backslashes", "/tmp/a\\b\\\\c\\"},
        {"escape-like text", "/tmp/\\n\\t\\\"\\x41"},
        {"equals", "/tmp/a=b=c"},
        {"comment marks", "#/tmp/;x # y ; z"},
        {"section-like", "[Settings]"},
        {"leading spaces", "  /tmp/x"},
        {"trailing spaces", "/tmp/x  "},
        {"only a space", " "},
        {"quotes", "\"/tmp/q\""},
        {"one quote", "/tmp/\"q"},
        {"newline", "/tmp/a\nb"},
        {"carriage return and tab", "/tmp/a\rb\tc"},
        {"control byte",
         "/tmp/a\x01"
         "b"},
        {"not UTF-8", "/tmp/\xFF\xFE/g\x81/\xC3"},
        {"UTF-8", "/tmp/中文/é"},
        {"empty", ""},
    };
    const test::TempFolder temp;
    ASSERT_TRUE(wxSetEnv("XDG_CONFIG_HOME", wxString::FromUTF8(temp.Path())));
    for (const RoundTripCase& row : cases) {
        SCOPED_TRACE(row.m_name);
        // As the file dialog hands folders over: bytes that are not UTF-8 survive the
        // file-name conversion.
        const wxString folder(row.m_strPath.data(), *wxConvFileName, row.m_strPath.size());
        ASSERT_EQ(folder.empty(), row.m_strPath.empty());
        {
            const UserConfig config = CreateUserConfig("Kelvane");
            ConfigSettingsStore(*config).WriteString("Settings", "OpenFilePath", folder);
        }
        const UserConfig config = CreateUserConfig("Kelvane");
        const std::optional<wxString> read =
            ConfigSettingsStore(*config).ReadString("Settings", "OpenFilePath");
        ASSERT_TRUE(read.has_value());
        const wxScopedCharBuffer bytes = read->mb_str(*wxConvFileName);
        EXPECT_EQ(std::string(bytes.data(), bytes.length()), row.m_strPath);
    }
}

// While it lives, the toolkit's log shows its messages as the program's default target does:
// in a modal box, which the test program's modal guard turns into a failure.
class BoxLog {
  public:
    BoxLog() : m_pPrevious(wxLog::SetActiveTarget(new wxLogGui)) {}
    ~BoxLog() {
        wxLog::FlushActive();
        delete wxLog::SetActiveTarget(m_pPrevious);
    }
    BoxLog(const BoxLog&) = delete;
    BoxLog& operator=(const BoxLog&) = delete;

  private:
    wxLog* m_pPrevious;
};

struct BrokenStoreCase {
    const char* m_name;
    // Sets the temporary folder up; returns the user config folder and the program name.
    std::function<std::pair<std::string, wxString>(const test::TempFolder&)> m_setUp;
};

// A store that cannot be read or written costs the user nothing: no box, the defaults, and the
// first press of the select-files button goes through.
TEST(ConfigSettingsStore, ABrokenStoreIsSilentAndThePickWorks) {
    const BrokenStoreCase cases[] = {
        {"binary garbage in the file",
         [](const test::TempFolder& temp) {
             temp.Write("Kelvane/Kelvane.conf",
                        "\x7F"
                        "ELF\0\x01\xFF\xFE[Settings\n=\nOpenFilePath\n\xC3(]]\n\0\0"s);
             return std::pair(temp.Path(), wxString("Kelvane"));
         }},
        {"garbage that is UTF-8",
         [](const test::TempFolder& temp) {
             temp.Write("Kelvane/Kelvane.conf", "[Settings\n=x\nOpenFilePath\n[]\n[/]\n=\n");
             return std::pair(temp.Path(), wxString("Kelvane"));
         }},
        {"the config folder is a plain file",
         [](const test::TempFolder& temp) {
             return std::pair(temp.Write("config", "not a folder"), wxString("Kelvane"));
         }},
        {"the file is a folder",
         [](const test::TempFolder& temp) {
             std::filesystem::create_directories(temp.Path() + "/Kelvane/Kelvane.conf");
             return std::pair(temp.Path(), wxString("Kelvane"));
         }},
        // Opening it for reading would wait for a writer that never comes.
        {"the file is a FIFO",
         [](const test::TempFolder& temp) {
             std::filesystem::create_directories(temp.Path() + "/Kelvane");
             EXPECT_EQ(::mkfifo((temp.Path() + "/Kelvane/Kelvane.conf").c_str(), 0600), 0);
             return std::pair(temp.Path(), wxString("Kelvane"));
         }},
        // Folders nobody may make or write into, root included.
        {"the program's folder cannot be made",
         [](const test::TempFolder&) {
             return std::pair(std::string("/proc/self/no-such-folder"), wxString("Kelvane"));
         }},
        {"the program's folder is not writable",
         [](const test::TempFolder&) { return std::pair(std::string("/proc"), wxString("self")); }},
    };
    for (const BrokenStoreCase& row : cases) {
        SCOPED_TRACE(row.m_name);
        const test::TempFolder temp;
        const test::TempFolder sources;
        const std::string picked = sources.Write("a.c", "int a;\n");
        const auto [configHome, name] = row.m_setUp(temp);
        ASSERT_TRUE(wxSetEnv("XDG_CONFIG_HOME", wxString::FromUTF8(configHome)));
        const BoxLog boxes;
        UserConfig config = CreateUserConfig(name);
        ASSERT_NE(config, nullptr);
        ConfigSettingsStore settings(*config);
        {
            test::DialogRig rig(&settings);
            rig.m_picker.m_nextFiles = FilePick{{picked}, wxString::FromUTF8(sources.Path())};
            rig.Click(IDC_SELECT_FILES);
            ASSERT_EQ(rig.m_picker.m_filesRequests.size(), 1u);
            EXPECT_EQ(rig.m_picker.m_filesRequests[0].m_strStartFolder, wxGetCwd());
            EXPECT_EQ(rig.Rows(),
                      (std::vector<std::vector<std::string>>{{"a.c", "0", "0", "0", "0"}}));
            test::Settle();
        }
        // Writes itself out once more on its way.
        config.reset();
    }
}

struct CleanTextCase {
    const char* m_name;
    std::string m_strBytes;
    std::string m_strKept;
};

TEST(CleanConfigText, KeepsTheLinesTheParserTakesAndDropsTheRest) {
    const CleanTextCase cases[] = {
        {"the program's own file", "[Settings]\nOpenFilePath=/tmp/a=b [c] # d\n",
         "[Settings]\nOpenFilePath=/tmp/a=b [c] # d\n"},
        {"blank lines and comments", "\n  \t\n# x\n ; y\n", "\n  \t\n# x\n ; y\n"},
        {"CR LF line ends", "[Settings]\r\nOpenFilePath=/x\r\n",
         "[Settings]\r\nOpenFilePath=/x\r\n"},
        {"nested group", "[a/b.c_d-e]\n", "[a/b.c_d-e]\n"},
        {"no final line end", "[Settings]\nk=v", "[Settings]\nk=v\n"},
        {"an empty name", "=x\n  = y\n[S]\n", "[S]\n"},
        {"no equals sign", "OpenFilePath\n", ""},
        {"open or empty headers", "[Settings\n[]\n[/]\n[a//b]\n[..]\n[a]b]\n", ""},
        {"names of other characters", "!k=v\nk k=v\n$k=v\n", ""},
        {"not UTF-8, among good lines", "k=\xFF\nj=\xC3\xA9\n", "j=\xC3\xA9\n"},
        {"NUL bytes", "k=a\0b\n\0\n"s, ""},
    };
    for (const CleanTextCase& row : cases) {
        EXPECT_EQ(CleanConfigText(row.m_strBytes), row.m_strKept) << row.m_name;
    }
}

}  // namespace
}  // namespace kelvane

// The settings store over the toolkit's registry configuration: every value comes back as
// stored, and it lives where the program's users and tools expect it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/settings_store.h"
#include "platform/win_text.h"

// After the toolkit's headers, which bring in winsock2.h ahead of it.
#include <windows.h>

namespace kelvane {
namespace {

constexpr wchar_t kKey[] = L"Software\\Kelvane\\Kelvane\\Settings";
constexpr wchar_t kValueName[] = L"OpenFilePath";

std::optional<std::wstring> ReadRegistry() {
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kKey, kValueName, RRF_RT_REG_SZ, nullptr, nullptr,
                     &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, kKey, kValueName, RRF_RT_REG_SZ, nullptr, value.data(),
                     &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    value.resize(bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0') {
        value.pop_back();
    }
    return value;
}

// The user's own setting, put back when the test ends.
class KeepUserSetting {
  public:
    KeepUserSetting() : m_saved(ReadRegistry()) {}
    ~KeepUserSetting() {
        if (m_saved) {
            RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValueName, REG_SZ, m_saved->c_str(),
                            static_cast<DWORD>((m_saved->size() + 1) * sizeof(wchar_t)));
        } else {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kValueName);
        }
    }
    KeepUserSetting(const KeepUserSetting&) = delete;
    KeepUserSetting& operator=(const KeepUserSetting&) = delete;

  private:
    std::optional<std::wstring> m_saved;
};

TEST(WinSettingsTest, FolderRoundTripsThroughTheRegistry) {
    const KeepUserSetting keep;
    const std::vector<std::string> folders = {
        "C:\\Users\\u\\src",
        "C:\\x$HOME\\y ${USER}z",  // never expanded
        "D:\\%PATH%\\%%",
        "\\\\server\\share\\a=b#c;d",
        "  leading and trailing  ",
        "line\nbreak\ttab",
        "E:\\\xE4\xB8\xAD\xE6\x96\x87\\\xE0\xB8\x81",  // 中文 and a Thai letter
        "",
    };
    for (const std::string& folder : folders) {
        {
            UserConfig config = CreateUserConfig("Kelvane");
            ConfigSettingsStore store(*config);
            store.WriteString("Settings", "OpenFilePath", wxString::FromUTF8(folder));
        }
        // HKCU\Software\Kelvane\Kelvane\Settings, a plain string, as `reg query` shows it.
        EXPECT_EQ(ReadRegistry(), WideFromUtf8(folder)) << folder;
        UserConfig config = CreateUserConfig("Kelvane");
        ConfigSettingsStore store(*config);
        const std::optional<wxString> read = store.ReadString("Settings", "OpenFilePath");
        ASSERT_TRUE(read.has_value()) << folder;
        EXPECT_EQ(read->utf8_string(), folder);
    }
}

}  // namespace
}  // namespace kelvane

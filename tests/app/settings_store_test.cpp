#include "app/settings_store.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "tests/app/gui_test_support.h"

namespace kelvane {
namespace {

TEST(CreateUserConfig, MakesItsFolderUnderTheUsersConfigFolder) {
    const test::TempFolder temp;
    const wxString configHome = wxString::FromUTF8(temp.Path()) + "/not-yet";
    ASSERT_TRUE(wxSetEnv("XDG_CONFIG_HOME", configHome));

    const std::unique_ptr<wxConfigBase> config = CreateUserConfig("Kelvane");
    EXPECT_TRUE(wxFileName::DirExists(configHome + "/Kelvane"));
    ConfigSettingsStore(*config).WriteString("Settings", "OpenFilePath",
                                             wxString::FromUTF8("/src/中"));

    // A second store over the same file, as at the next start of the program.
    const std::unique_ptr<wxConfigBase> again = CreateUserConfig("Kelvane");
    EXPECT_TRUE(wxFileName::FileExists(configHome + "/Kelvane/Kelvane.conf"));
    EXPECT_EQ(ConfigSettingsStore(*again).ReadString("Settings", "OpenFilePath"),
              std::optional<wxString>(wxString::FromUTF8("/src/中")));
    EXPECT_EQ(ConfigSettingsStore(*again).ReadString("Settings", "Missing"), std::nullopt);
}

}  // namespace
}  // namespace kelvane

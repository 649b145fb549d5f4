/*
 * Tests DialogFilePicker against wx's own dialogs in two ways. The first two tests register a
 * ModalProbe that reads the dialog's settings and answers with cancel, so no dialog waits on the
 * screen. The last one lets the real folder chooser open and drives it with simulated keys from a
 * callback that runs inside its modal loop. The hook object has to exist before the picker is
 * called, because the picker returns after the dialog has ended.
 */
#include "app/file_picker.h"

#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <optional>
#include <string>

#include "tests/app/gui_test_support.h"

namespace kelvane {
namespace {

TEST(DialogFilePicker, OpenDialogGetsItsSettingsAndACancelPicksNothing) {
    const test::TempFolder folder;
    const wxString start = wxString::FromUTF8(folder.Path());
    wxString title, filter, directory;
    long style = 0;
    const test::ModalProbe probe([&](wxDialog& dialog) {
        // The settings are copied out here, while the dialog exists. A dialog of another class
        // leaves the variables empty, and the expectations below then fail.
        if (auto* files = wxDynamicCast(&dialog, wxFileDialog)) {
            title = files->GetMessage();
            filter = files->GetWildcard();
            directory = files->GetDirectory();
            style = files->GetWindowStyle();
        }
        return wxID_CANCEL;
    });
    EXPECT_EQ(DialogFilePicker().PickFiles(nullptr, wxString::FromUTF8("选择程序文件"),
                                           "JAVA Filess (*.java)|*.java", start),
              std::nullopt);
    EXPECT_EQ(title.utf8_string(), "选择程序文件");
    EXPECT_EQ(filter, "JAVA Filess (*.java)|*.java");
    EXPECT_EQ(directory, start);
    // The style is tested bit by bit, so further flags on the dialog do not matter.
    EXPECT_TRUE(style & wxFD_OPEN);
    EXPECT_TRUE(style & wxFD_MULTIPLE);
    EXPECT_TRUE(style & wxFD_FILE_MUST_EXIST);
}

TEST(DialogFilePicker, FolderDialogGetsItsMessageAndACancelPicksNothing) {
    wxString message;
    const test::ModalProbe probe([&](wxDialog& dialog) {
        if (auto* folders = wxDynamicCast(&dialog, wxDirDialog)) {
            message = folders->GetMessage();
        }
        return wxID_CANCEL;
    });
    EXPECT_EQ(DialogFilePicker().PickFolder(nullptr, wxString::FromUTF8("选择程序文件夹"),
                                            wxGetHomeDir()),
              std::nullopt);
    EXPECT_EQ(message.utf8_string(), "选择程序文件夹");
}

// The real chooser on the screen: it opens in the start folder with Open usable (Enter takes
// the folder shown), and a path typed in takes the user there.
TEST(DialogFilePicker, TheFolderChooserOpensInItsStartFolderAndTakesATypedPath) {
    KELVANE_REQUIRE_DISPLAY();
    const test::TempFolder folder;
    folder.Write("start/a.c", "");
    folder.Write("typed/b.c", "");
    const std::string start = folder.Path() + "/start";
    const std::string typed = folder.Path() + "/typed";
    struct Case {
        const char* m_szName;
        std::string m_strTyped;  // empty: Enter alone
        std::string m_strPicked;
    };
    // The typed path ends in a slash but the expected pick does not: typing ".../typed/" must give
    // ".../typed".
    const Case cases[] = {{"EnterTakesTheStartFolder", "", start},
                          {"ATypedPathIsTaken", typed + "/", typed}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.m_szName);
        // Made anew for each row, since one RunNextModal lets a single dialog through.
        const test::RunNextModal run([&](wxDialog& dialog) {
            test::Settle();
            test::ActivateWindow(dialog);
            wxUIActionSimulator simulator;
            if (!row.m_strTyped.empty()) {
                simulator.Text(row.m_strTyped.c_str());
                test::Settle();
            }
            simulator.Char(WXK_RETURN);
            test::Settle();
            if (dialog.IsModal()) {
                // A typed folder may only be opened by the first Enter; the second takes it.
                simulator.Char(WXK_RETURN);
                test::Settle();
            }
        });
        EXPECT_EQ(DialogFilePicker().PickFolder(nullptr, "pick", wxString::FromUTF8(start)),
                  std::optional<std::string>(row.m_strPicked));
        // Without this the first row could pass with no chooser opened, as its expected result
        // equals the start folder handed in.
        EXPECT_TRUE(run.HasRun());
    }
}

}  // namespace
}  // namespace kelvane

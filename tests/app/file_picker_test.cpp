#include "app/file_picker.h"

#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include "tests/app/gui_test_support.h"

namespace kelvane {
namespace {

TEST(DialogFilePicker, OpenDialogGetsItsSettingsAndACancelPicksNothing) {
    const test::TempFolder folder;
    const wxString start = wxString::FromUTF8(folder.Path());
    wxString title, filter, directory;
    long style = 0;
    const test::ModalProbe probe([&](wxDialog& dialog) {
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
    EXPECT_EQ(DialogFilePicker().PickFolder(nullptr, wxString::FromUTF8("选择程序文件夹")),
              std::nullopt);
    EXPECT_EQ(message.utf8_string(), "选择程序文件夹");
}

}  // namespace
}  // namespace kelvane

#include "app/counter_dlg.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

#include "app/resource_ids.h"
#include "core/dial_geometry.h"
#include "tests/app/gui_test_support.h"

namespace kelvane {
namespace {

using test::DialogRig;
using test::TempFolder;
using Rows = std::vector<std::vector<std::string>>;

std::string Utf8(const wxString& text) {
    return text.utf8_string();
}

std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "x;\n";
    }
    return text;
}

void ChooseLanguage(CCounterDlg& dlg, int index) {
    auto* combo = wxDynamicCast(dlg.FindWindow(IDC_LANGUAGE), wxChoice);
    combo->SetSelection(index);
    wxCommandEvent change(wxEVT_CHOICE, IDC_LANGUAGE);
    change.SetInt(index);
    change.SetEventObject(combo);
    combo->HandleWindowEvent(change);
}

// Two small C files whose counts are plain: a.c 1/0/1, b.c 1/1/2.
struct TwoFiles {
    TempFolder m_folder;
    std::string m_strA = m_folder.Write("src/a.c", "int a;\n");
    std::string m_strB = m_folder.Write("src/b.c", "// note\n\nint b;\n");
};

const Rows kTwoFilesCounted = {{"a.c", "1", "0", "1", "2"}, {"b.c", "1", "1", "2", "4"}};

void PickAndCount(DialogRig& rig, const TwoFiles& files) {
    rig.m_picker.m_nextFiles =
        FilePick{{files.m_strB, files.m_strA}, wxString::FromUTF8(files.m_folder.Path() + "/src")};
    rig.Click(IDC_SELECT_FILES);
    rig.Click(IDC_COUNT);
}

TEST(CounterDlg, StartsReady) {
    DialogRig rig;
    CCounterDlg& dlg = rig.m_dlg;
    EXPECT_EQ(Utf8(dlg.GetTitle()), "Kelvane（代码行数统计工具）");
    EXPECT_FALSE(dlg.HasFlag(wxRESIZE_BORDER));
    EXPECT_FALSE(dlg.HasFlag(wxMINIMIZE_BOX));
    EXPECT_FALSE(dlg.HasFlag(wxMAXIMIZE_BOX));
    EXPECT_EQ(dlg.GetIcons().GetIconCount(), 2u) << "icon 128 at 32 and 16 pixels";

    auto* combo = wxDynamicCast(dlg.FindWindow(IDC_LANGUAGE), wxChoice);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 3u);
    EXPECT_EQ(Utf8(combo->GetString(0)), "C/C++");
    EXPECT_EQ(Utf8(combo->GetString(1)), "JAVA");
    EXPECT_EQ(Utf8(combo->GetString(2)), "Basic");
    EXPECT_EQ(combo->GetSelection(), 0);
    EXPECT_EQ(dlg.GetLanguage(), 0);

    auto* list = wxDynamicCast(dlg.FindWindow(IDC_RESULT_LIST), wxListCtrl);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 0);
    struct Column {
        const char* m_heading;
        wxListColumnFormat m_format;
        int m_nWidth;
    };
    const Column columns[] = {{"文件名", wxLIST_FORMAT_LEFT, 200},
                              {"代码行数", wxLIST_FORMAT_RIGHT, 80},
                              {"注释行数", wxLIST_FORMAT_RIGHT, 80},
                              {"空行数", wxLIST_FORMAT_RIGHT, 60},
                              {"总行数", wxLIST_FORMAT_RIGHT, 60}};
    ASSERT_EQ(list->GetColumnCount(), 5);
    for (int i = 0; i < 5; ++i) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT | wxLIST_MASK_WIDTH);
        ASSERT_TRUE(list->GetColumn(i, item));
        EXPECT_EQ(Utf8(item.GetText()), columns[i].m_heading) << i;
        EXPECT_EQ(item.GetAlign(), columns[i].m_format) << i;
        EXPECT_EQ(item.GetWidth(), columns[i].m_nWidth) << i;
    }
    EXPECT_EQ(list->GetTextColour(), wxColour(0, 0, 130));
    EXPECT_EQ(list->GetBackgroundColour(), *wxWHITE);

    EXPECT_EQ(Utf8(rig.LabelText(IDC_SUM_CODE)), "代码行：");
    EXPECT_EQ(Utf8(rig.LabelText(IDC_SUM_COMMENT)), "注释行：");
    EXPECT_EQ(Utf8(rig.LabelText(IDC_SUM_BLANK)), "空  行：");
    EXPECT_EQ(Utf8(rig.LabelText(IDC_SUM_TOTAL)), "总行数：");

    EXPECT_EQ(Utf8(dlg.FindWindow(IDC_COUNT)->GetToolTipText()), "开始统计代码行。单位：行。");
    EXPECT_EQ(Utf8(dlg.FindWindow(IDC_HELP)->GetToolTipText()), "使用说明。");

    // Tab order is the order of the children: the template's.
    std::vector<int> ids;
    for (const wxWindow* child : dlg.GetChildren()) {
        if (child->GetId() > 0) {
            ids.push_back(child->GetId());
        }
    }
    EXPECT_EQ(ids, (std::vector<int>{IDC_HELP, IDC_SELECT_FILES, IDC_SELECT_FOLDER, IDC_COUNT,
                                     IDC_RESULT_LIST, IDC_SUM_CODE, IDC_SUM_COMMENT, IDC_SUM_BLANK,
                                     IDC_SUM_TOTAL, IDC_ABOUT, IDC_LANGUAGE}));
    EXPECT_EQ(wxWindow::FindFocus(), dlg.FindWindow(IDC_HELP));
}

TEST(CounterDlg, LanguageChangeTakesEffectAtOnceAndKeepsTheList) {
    DialogRig rig;
    const TwoFiles files;
    rig.m_picker.m_nextFiles = FilePick{{files.m_strA}, "/src"};
    rig.Click(IDC_SELECT_FILES);

    ChooseLanguage(rig.m_dlg, 2);
    EXPECT_EQ(rig.m_dlg.GetLanguage(), 2);
    EXPECT_EQ(rig.Rows(), (Rows{{"a.c", "0", "0", "0", "0"}}));

    rig.m_picker.m_nextFiles.reset();
    rig.Click(IDC_SELECT_FILES);
    ASSERT_EQ(rig.m_picker.m_filesRequests.size(), 2u);
    EXPECT_EQ(Utf8(rig.m_picker.m_filesRequests[1].m_strFilter),
              "Basic Filess (*.frm; *.cls)|*.frm;*.cls");
}

TEST(CounterDlg, PickThenCountShowsRowsAndSums) {
    DialogRig rig;
    const TwoFiles files;
    rig.m_picker.m_nextFiles = FilePick{{files.m_strB, files.m_strA}, "/src"};
    rig.Click(IDC_SELECT_FILES);
    ASSERT_EQ(rig.m_picker.m_filesRequests.size(), 1u);
    EXPECT_EQ(Utf8(rig.m_picker.m_filesRequests[0].m_strTitle), "选择程序文件");
    EXPECT_EQ(Utf8(rig.m_picker.m_filesRequests[0].m_strFilter),
              "C/C++ Filess (*.c; *.cpp; *.h)|*.c;*.cpp;*.h");
    EXPECT_EQ(rig.Rows(), (Rows{{"a.c", "0", "0", "0", "0"}, {"b.c", "0", "0", "0", "0"}}));
    EXPECT_EQ(Utf8(rig.LabelText(IDC_SUM_TOTAL)), "总行数：0 (S)");

    rig.Click(IDC_COUNT);
    EXPECT_EQ(rig.Rows(), kTwoFilesCounted);
    EXPECT_EQ(Utf8(rig.LabelText(IDC_SUM_CODE)), "代码行：2 (S) 百分比：33%");
    EXPECT_EQ(Utf8(rig.LabelText(IDC_SUM_COMMENT)), "注释行：1 (S) 百分比：17%");
    EXPECT_EQ(Utf8(rig.LabelText(IDC_SUM_BLANK)), "空  行：3 (S) 百分比：50%");
    EXPECT_EQ(Utf8(rig.LabelText(IDC_SUM_TOTAL)), "总行数：6 (S)");
    EXPECT_TRUE(rig.m_reporter.m_messages.empty());
}

TEST(CounterDlg, FolderPickListsTheLanguagesFilesInNameOrder) {
    DialogRig rig;
    TempFolder folder;
    folder.Write("b.c", "int b;\n");
    folder.Write("notes.txt", "text\n");
    folder.Write("sub/A.h", "");
    folder.Write("sub/c.java", "class C {}\n");
    rig.m_picker.m_nextFolder = folder.Path();
    rig.Click(IDC_SELECT_FOLDER);
    EXPECT_EQ(Utf8(rig.m_picker.m_folderMessages.at(0)), "选择程序文件夹");
    EXPECT_EQ(rig.Rows(), (Rows{{"A.h", "0", "0", "0", "0"}, {"b.c", "0", "0", "0", "0"}}));
}

TEST(CounterDlg, CancelledPicksKeepACountedList) {
    DialogRig rig;
    const TwoFiles files;
    PickAndCount(rig, files);
    ASSERT_EQ(rig.Rows(), kTwoFilesCounted);

    rig.m_picker.m_nextFiles.reset();
    rig.m_picker.m_nextFolder.reset();
    rig.Click(IDC_SELECT_FILES);
    rig.Click(IDC_SELECT_FOLDER);
    EXPECT_EQ(rig.m_picker.m_filesRequests.size(), 2u);
    EXPECT_EQ(rig.m_picker.m_folderMessages.size(), 1u);
    EXPECT_EQ(rig.Rows(), kTwoFilesCounted);
    EXPECT_EQ(Utf8(rig.LabelText(IDC_SUM_TOTAL)), "总行数：6 (S)");
}

TEST(CounterDlg, TheFolderOfAPickIsStoredAndOfferedNextTime) {
    const TwoFiles files;
    const wxString configPath = wxString::FromUTF8(files.m_folder.Path()) + "/kelvane.conf";
    const wxString pickedFolder = wxString::FromUTF8(files.m_folder.Path()) + "/src";
    {
        wxFileConfig config("Kelvane", "Kelvane", configPath, wxEmptyString,
                            wxCONFIG_USE_LOCAL_FILE);
        ConfigSettingsStore settings(config);
        DialogRig rig(&settings);
        PickAndCount(rig, files);
        rig.m_picker.m_nextFiles.reset();
        rig.Click(IDC_SELECT_FILES);
        ASSERT_EQ(rig.m_picker.m_filesRequests.size(), 2u);
        // First use has no setting: the current folder.
        EXPECT_EQ(rig.m_picker.m_filesRequests[0].m_strStartFolder, wxGetCwd());
        EXPECT_EQ(rig.m_picker.m_filesRequests[1].m_strStartFolder, pickedFolder);
    }
    wxFileConfig reopened("Kelvane", "Kelvane", configPath, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(reopened.Read("/Settings/OpenFilePath", wxString()), pickedFolder);
}

TEST(CounterDlg, AReadErrorIsReportedAndTheRunGoesOn) {
    DialogRig rig;
    const TwoFiles files;
    // Readable as a regular file, yet reading its start fails: nothing is mapped there.
    rig.m_picker.m_nextFiles = FilePick{{"/proc/self/mem", files.m_strA}, "/"};
    rig.Click(IDC_SELECT_FILES);
    rig.Click(IDC_COUNT);
    ASSERT_EQ(rig.m_reporter.m_messages.size(), 1u);
    EXPECT_EQ(rig.m_reporter.m_messages[0].first, &rig.m_dlg);
    EXPECT_EQ(Utf8(rig.m_reporter.m_messages[0].second), "Read file error");
    EXPECT_EQ(rig.Rows(), (Rows{{"a.c", "1", "0", "1", "2"}, {"mem", "0", "0", "0", "0"}}));
}

TEST(CounterDlg, TheDialTurnsOnScreenDuringARunAndIsGoneAfter) {
    DialogRig rig;
    TempFolder folder;
    // 251, 151 and 99 line requests: two ticks, one, none; the angle carries across files.
    const std::vector<std::string> paths = {folder.Write("p.c", Lines(250)),
                                            folder.Write("q.c", Lines(150)),
                                            folder.Write("r.c", Lines(98))};
    rig.m_picker.m_nextFiles = FilePick{paths, "/"};
    rig.Click(IDC_SELECT_FILES);

    const wxRect button = rig.m_dlg.FindWindow(IDC_COUNT)->GetRect();
    const DialBox box =
        ComputeDialBox(button.GetRight() + 1, button.GetBottom() + 1, button.GetHeight());
    // Found before the run: asking the window for its place mid-run would flush the
    // program's display connection for it.
    const wxPoint origin = rig.m_dlg.ClientToScreen(wxPoint(box.m_nCenterX, box.m_nCenterY));
    const auto onScreen = [&](int dx, int dy) { return origin + wxPoint(dx, dy); };
    const test::ScreenReader screen;
    std::vector<int> angles;
    const auto handAt6 = [&] {
        return screen.Pixel(onScreen(9, 0)) == *wxBLACK || screen.Pixel(onScreen(9, 1)) == *wxBLACK;
    };
    rig.m_pause.m_onPause = [&] {
        angles.push_back(rig.m_dlg.GetDialAngle());
        if (angles.size() == 1) {
            // Seen by another client while the run still holds the UI thread. The server takes
            // the two clients' requests in its own order, so it is given a moment.
            EXPECT_TRUE(test::WaitFor([&] {
                return screen.Pixel(onScreen(0, 0)) == *wxBLACK && handAt6();
            })) << "hub, and the hand at 6 degrees";
            EXPECT_EQ(screen.Pixel(onScreen(-8, 8)), *wxWHITE) << "disc";
            EXPECT_EQ(screen.Pixel(onScreen(0, -10)), *wxWHITE) << "no hand at 90 degrees";
        }
    };
    rig.Click(IDC_COUNT);
    EXPECT_EQ(angles, (std::vector<int>{6, 12, 18}));
    EXPECT_EQ(rig.m_dlg.GetDialAngle(), 0);

    EXPECT_TRUE(test::WaitFor([&] {
        test::Settle();
        return screen.Pixel(onScreen(0, 0)) != *wxBLACK;
    })) << "the repaint covers the dial";
}

TEST(CounterDlg, HelpAndAboutEachOpenAModalDialog) {
    DialogRig rig;
    for (const int id : {IDC_HELP, IDC_ABOUT}) {
        int opened = 0;
        const test::ModalProbe probe([&](wxDialog& dialog) {
            ++opened;
            EXPECT_NE(&dialog, &rig.m_dlg);
            return wxID_OK;
        });
        rig.Click(id);
        EXPECT_EQ(opened, 1) << id;
    }
}

struct EndCase {
    const char* m_name;
    int m_nKey;  // 0: the close box
    int m_nResult;
};

TEST(CounterDlg, EnterEscAndTheCloseBoxEndIt) {
    const EndCase cases[] = {{"Enter", WXK_RETURN, wxID_OK},
                             {"keypad Enter", WXK_NUMPAD_ENTER, wxID_OK},
                             {"Esc", WXK_ESCAPE, wxID_CANCEL},
                             {"close box", 0, wxID_CANCEL}};
    for (const EndCase& row : cases) {
        DialogRig rig;
        rig.m_dlg.Hide();
        const test::AllowModal allow(rig.m_dlg);
        const int result = test::RunModal(rig.m_dlg, [&] {
            if (row.m_nKey == 0) {
                rig.m_dlg.Close();
                return;
            }
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = row.m_nKey;
            key.SetEventObject(&rig.m_dlg);
            rig.m_dlg.HandleWindowEvent(key);
        });
        EXPECT_EQ(result, row.m_nResult) << row.m_name;
    }
}

}  // namespace
}  // namespace kelvane

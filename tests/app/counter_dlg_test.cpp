/*
 * Drives the main counter dialog through its child controls and checks what the user would get:
 * table rows, label texts, message boxes, stored settings and pixels on the screen. A test first
 * gives the rig's picker its next answer, then clicks a button by id, and afterwards reads back
 * the rows, the picker's recorded requests and the reporter's recorded messages. An answer has to
 * be in place before the click that uses it, and a hook for a modal box before the click that
 * opens the box. The counts come from small files written to temporary folders, so a changed file
 * text changes the expected rows and sums as well.
 */
#include "app/counter_dlg.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/resource_ids.h"
#include "core/dial_geometry.h"
#include "res/pictures.h"
#include "skin/about_dlg.h"
#include "skin/dialog_ids.h"
#include "skin/help_dlg.h"
#include "skin/skin_button.h"
#include "skin/skin_pictures.h"
#include "skin/stretch_image.h"
#include "tests/app/gui_test_support.h"

namespace kelvane {
namespace {

using test::DialogRig;
using test::PixelHex;
using test::TempFolder;
using Rows = std::vector<std::vector<std::string>>;

// Gives plain UTF-8 strings, so that the Chinese texts compare byte for byte with the literals
// here.
std::string Utf8(const wxString& text) {
    return text.utf8_string();
}

// Each round adds one code line. The text ends in a newline, and the counter takes what follows it
// as one more, blank line: Lines(250) gives 250 code, 1 blank and 251 in total.
std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "x;\n";
    }
    return text;
}

// Acts as a user's choice would. SetSelection changes the control without sending an event, so the
// choice event is built by hand and sent through the control, from where it reaches the dialog's
// handler.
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
    // Has to stay the first member: members are initialised in the order they are declared, and
    // the two paths below are made by writing into this folder.
    TempFolder m_folder;
    std::string m_strA = m_folder.Write("src/a.c", "int a;\n");
    // One comment line, one empty line, one code line, and the blank line after the last newline:
    // 1 code, 1 comment, 2 blank, 4 in total.
    std::string m_strB = m_folder.Write("src/b.c", "// note\n\nint b;\n");
};

// The columns are name, code, comment, blank and total, as text, because they are read from the
// table's cells.
const Rows kTwoFilesCounted = {{"a.c", "1", "0", "1", "2"}, {"b.c", "1", "1", "2", "4"}};

// Leaves the rig with both files listed and counted. b.c is handed over before a.c, so rows that
// come out as a.c, b.c show that the list does its own ordering.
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
    const wxIconBundle icons = dlg.GetIcons();
    ASSERT_EQ(icons.GetIconCount(), 6u) << "icon 128 at every size";
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        // FALLBACK_NONE keeps the bundle from answering with a neighbouring size, so each of the
        // six sizes has to be there itself.
        EXPECT_EQ(icons.GetIcon(size, wxIconBundle::FALLBACK_NONE).GetWidth(), size);
    }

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
        int m_nWidth;  // -1: what the others leave of the table's width
    };
    const Column columns[] = {{"文件名", wxLIST_FORMAT_LEFT, -1},
                              {"代码行数", wxLIST_FORMAT_RIGHT, 80},
                              {"注释行数", wxLIST_FORMAT_RIGHT, 80},
                              {"空行数", wxLIST_FORMAT_RIGHT, 60},
                              {"总行数", wxLIST_FORMAT_RIGHT, 60}};
    ASSERT_EQ(list->GetColumnCount(), 5);
    for (int i = 0; i < 5; ++i) {
        wxListItem item;
        // The mask names the fields GetColumn is to fill in.
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT | wxLIST_MASK_WIDTH);
        ASSERT_TRUE(list->GetColumn(i, item));
        EXPECT_EQ(Utf8(item.GetText()), columns[i].m_heading) << i;
        EXPECT_EQ(item.GetAlign(), columns[i].m_format) << i;
        // The name column takes what the four fixed ones leave: the client width less 80 + 80 + 60
        // + 60 = 280. At a client width of 500 it would be 220.
        EXPECT_EQ(item.GetWidth(), columns[i].m_nWidth >= 0
                                       ? columns[i].m_nWidth
                                       : list->GetClientSize().x - (80 + 80 + 60 + 60))
            << i;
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
        // Ids that the toolkit hands out itself are negative, so this keeps the controls that were
        // given an id of their own.
        if (child->GetId() > 0) {
            ids.push_back(child->GetId());
        }
    }
    EXPECT_EQ(ids, (std::vector<int>{IDC_HELP, IDC_SELECT_FILES, IDC_SELECT_FOLDER, IDC_COUNT,
                                     IDC_RESULT_LIST, IDC_SUM_CODE, IDC_SUM_COMMENT, IDC_SUM_BLANK,
                                     IDC_SUM_TOTAL, IDC_ABOUT, IDC_LANGUAGE}));
    // Help is the first child in the tab order, so it has the focus at the start.
    EXPECT_EQ(wxWindow::FindFocus(), dlg.FindWindow(IDC_HELP));
}

TEST(CounterDlg, LanguageChangeTakesEffectAtOnceAndKeepsTheList) {
    DialogRig rig;
    const TwoFiles files;
    rig.m_picker.m_nextFiles = FilePick{{files.m_strA}, "/src"};
    rig.Click(IDC_SELECT_FILES);

    // Index 2 is Basic. The listed a.c is no Basic file, yet its row has to stay: a new language
    // governs later steps and does not empty the table.
    ChooseLanguage(rig.m_dlg, 2);
    EXPECT_EQ(rig.m_dlg.GetLanguage(), 2);
    EXPECT_EQ(rig.Rows(), (Rows{{"a.c", "0", "0", "0", "0"}}));

    // With no answer set the pick counts as cancelled. The request is recorded all the same, and
    // its filter shows the new language.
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
    // A pick only lists the files. Their counts stay at zero until the count button is clicked.
    EXPECT_EQ(rig.Rows(), (Rows{{"a.c", "0", "0", "0", "0"}, {"b.c", "0", "0", "0", "0"}}));
    EXPECT_EQ(Utf8(rig.LabelText(IDC_SUM_TOTAL)), "总行数：0 (S)");

    rig.Click(IDC_COUNT);
    EXPECT_EQ(rig.Rows(), kTwoFilesCounted);
    // The shares are parts of all 6 lines, rounded to whole percents: 2/6 is 33, 1/6 is 17 and 3/6
    // is 50.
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
    // In a subfolder, to show that the search goes down the tree, and empty, which does not keep a
    // file off the list.
    folder.Write("sub/A.h", "");
    folder.Write("sub/c.java", "class C {}\n");
    rig.m_picker.m_nextFolder = folder.Path();
    rig.Click(IDC_SELECT_FOLDER);
    EXPECT_EQ(Utf8(rig.m_picker.m_folderMessages.at(0)), "选择程序文件夹");
    // The order is by file name and not by path: "b.c" would come before "sub/A.h", but A.h comes
    // before b.c. The .txt and .java files do not belong to the chosen C/C++.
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
    // Two requests, because PickAndCount made the first. Checking both numbers proves that the
    // choosers were really opened, so the unchanged rows below are not due to a click that did
    // nothing.
    EXPECT_EQ(rig.m_picker.m_filesRequests.size(), 2u);
    EXPECT_EQ(rig.m_picker.m_folderMessages.size(), 1u);
    EXPECT_EQ(rig.Rows(), kTwoFilesCounted);
    EXPECT_EQ(Utf8(rig.LabelText(IDC_SUM_TOTAL)), "总行数：6 (S)");
}

TEST(CounterDlg, TheFolderOfAPickIsStoredAndOfferedNextTime) {
    // Declared outside the block below, because its folder holds the configuration file, which has
    // to outlive the first configuration object.
    const TwoFiles files;
    const wxString configPath = wxString::FromUTF8(files.m_folder.Path()) + "/kelvane.conf";
    const wxString pickedFolder = wxString::FromUTF8(files.m_folder.Path()) + "/src";
    {
        // Lives only inside this block. Its destructor writes pending changes to the file, so the
        // second object further down reads what really reached the disk.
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
        // The second chooser opens in the folder that came with the first pick, within the same
        // session.
        EXPECT_EQ(rig.m_picker.m_filesRequests[1].m_strStartFolder, pickedFolder);
    }
    wxFileConfig reopened("Kelvane", "Kelvane", configPath, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(reopened.Read("/Settings/OpenFilePath", wxString()), pickedFolder);
}

// The folder chooser opens where the last confirmed folder pick was, else in the home folder;
// a cancel stores nothing, and a stored folder that is gone gives way to the home folder.
TEST(CounterDlg, TheFolderChooserStartsInTheLastFolderPicked) {
    const TempFolder folder;
    folder.Write("one/a.c", "int a;\n");
    folder.Write("two/b.c", "int b;\n");
    const std::string one = folder.Path() + "/one";
    const std::string two = folder.Path() + "/two";
    const std::string gone = folder.Path() + "/gone";
    // The folder has to exist when it is picked; it is removed later.
    folder.Write("gone/c.c", "");
    const wxString configPath = wxString::FromUTF8(folder.Path()) + "/kelvane.conf";
    wxFileConfig config("Kelvane", "Kelvane", configPath, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    ConfigSettingsStore settings(config);
    DialogRig rig(&settings);
    // Each click sees what the earlier ones stored. The starts are: home, as nothing is stored;
    // one; one again, as the cancel stored nothing; two; and home, as the stored folder is gone by
    // then.
    const std::optional<std::string> picks[] = {one, std::nullopt, two, gone, std::nullopt};
    for (const std::optional<std::string>& pick : picks) {
        rig.m_picker.m_nextFolder = pick;
        rig.Click(IDC_SELECT_FOLDER);
        // Removed after the click that stores it and before the next one, which then finds a
        // setting for a folder that no longer exists. An empty pick never equals a path, so the
        // cancels skip this.
        if (pick == gone) {
            std::filesystem::remove_all(gone);
        }
    }
    const std::vector<wxString> expected = {wxGetHomeDir(), wxString::FromUTF8(one),
                                            wxString::FromUTF8(one), wxString::FromUTF8(two),
                                            wxGetHomeDir()};
    EXPECT_EQ(rig.m_picker.m_folderStarts, expected);
    // Falling back to the home folder leaves the setting as it was, and so does the cancel that
    // ends the series.
    EXPECT_EQ(config.Read("/Settings/OpenFolderPath", wxString()), wxString::FromUTF8(gone));
    // The file pick keeps its own setting.
    EXPECT_FALSE(config.HasEntry("/Settings/OpenFilePath"));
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
    // The unreadable file keeps its row with zeros, while a.c has its true counts. The file is
    // listed without a C/C++ extension, so picked files are not filtered again.
    EXPECT_EQ(rig.Rows(), (Rows{{"a.c", "1", "0", "1", "2"}, {"mem", "0", "0", "0", "0"}}));
}

// One handler in which memory runs out, named by the button that starts it.
struct OutOfMemoryCase {
    const char* m_name;
    int m_nButton;
    Rows m_after;  // the table once the box is dismissed
};

// Memory that runs out in a handler costs the user the step, not the program or the list: a
// box says so, and the window goes on with the list it had.
TEST(CounterDlg, OutOfMemoryIsReportedAndTheListKept) {
    // p.c's 250 lines make the run's first tick, after a.c is counted anew.
    const OutOfMemoryCase cases[] = {
        {"file pick",
         IDC_SELECT_FILES,
         {{"a.c", "1", "0", "1", "2"}, {"p.c", "250", "0", "1", "251"}}},
        {"folder pick",
         IDC_SELECT_FOLDER,
         {{"a.c", "1", "0", "1", "2"}, {"p.c", "250", "0", "1", "251"}}},
        {"count", IDC_COUNT, {{"a.c", "2", "0", "1", "3"}, {"p.c", "250", "0", "1", "251"}}},
    };
    for (const OutOfMemoryCase& row : cases) {
        SCOPED_TRACE(row.m_name);
        DialogRig rig;
        TempFolder folder;
        const std::string a = folder.Write("a.c", "int a;\n");
        const std::string p = folder.Write("p.c", Lines(250));
        rig.m_picker.m_nextFiles = FilePick{{p, a}, wxString::FromUTF8(folder.Path())};
        rig.Click(IDC_SELECT_FILES);
        rig.Click(IDC_COUNT);
        // Both files grow on disk after the first count. A row with the old numbers was therefore
        // kept, and one with new numbers was counted again: a.c would go from 1 code line to 2,
        // p.c from 250 to 300.
        folder.Write("a.c", "int a;\nint b;\n");
        folder.Write("p.c", Lines(300));

        const auto outOfMemory = [] { throw std::bad_alloc(); };
        rig.m_picker.m_nextFolder = folder.Path();
        rig.m_picker.m_onPick = outOfMemory;
        // Both hooks are set in each case, but a click reaches just one: the pick buttons throw in
        // the chooser, the count button at the run's first tick.
        rig.m_pause.m_onPause = outOfMemory;
        rig.Click(row.m_nButton);
        ASSERT_EQ(rig.m_reporter.m_messages.size(), 1u);
        EXPECT_EQ(rig.m_reporter.m_messages[0].first, &rig.m_dlg);
        EXPECT_EQ(Utf8(rig.m_reporter.m_messages[0].second), "Out of memory");
        // For the count case this shows a half-done run: a.c already has its new 2 and 3, while
        // p.c keeps 250 and 251, since the run broke off before its result was entered.
        EXPECT_EQ(rig.Rows(), row.m_after);
        EXPECT_EQ(rig.m_dlg.GetFileList().GetSize(), 2);
        // An aborted run has to put the dial back to zero too, as a finished one does.
        EXPECT_EQ(rig.m_dlg.GetDialAngle(), 0);

        // And the window goes on working.
        rig.m_picker.m_onPick = nullptr;
        // Both hooks have to be cleared, or the pick and the count below would throw again.
        rig.m_pause.m_onPause = nullptr;
        rig.m_picker.m_nextFiles = FilePick{{a}, wxString::FromUTF8(folder.Path())};
        rig.Click(IDC_SELECT_FILES);
        rig.Click(IDC_COUNT);
        EXPECT_EQ(rig.Rows(), (Rows{{"a.c", "2", "0", "1", "3"}}));
    }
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
        // Nine pixels out, a hand at 6 degrees is off the axis by 9 × tan 6°, about 0.95 of a
        // pixel, so rounding may put it on either of two neighbouring pixels.
        return screen.Pixel(onScreen(9, 0)) == *wxBLACK || screen.Pixel(onScreen(9, 1)) == *wxBLACK;
    };
    // Called at each tick, in the middle of the run. The angle is read here because it is back at
    // zero once the click returns.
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
    // p.c gives 6 and 12, q.c gives 18, r.c nothing. The line tally starts again with each file: a
    // single tally over all 501 requests would tick more than three times. The angle is not reset
    // between files.
    EXPECT_EQ(angles, (std::vector<int>{6, 12, 18}));
    EXPECT_EQ(rig.m_dlg.GetDialAngle(), 0);

    // The repaint covers the dial with the background: the gradient where hub and disc were.
    const wxImage gradient =
        StretchImage(LoadPictureImage(res::IDB_BACKGROUND), rig.m_dlg.GetClientSize());
    const auto gradientAt = [&](int dx, int dy) {
        return PixelHex(gradient, box.m_nCenterX + dx, box.m_nCenterY + dy);
    };
    const auto shownAt = [&](int dx, int dy) {
        return Utf8(screen.Pixel(onScreen(dx, dy)).GetAsString(wxC2S_HTML_SYNTAX));
    };
    EXPECT_TRUE(test::WaitFor([&] {
        // The repaint is an event of this program, so events have to be handled between two looks
        // at the screen, or the dial would stay there until the wait ran out.
        test::Settle();
        return shownAt(0, 0) == gradientAt(0, 0);
    })) << "hub";
    EXPECT_EQ(shownAt(-8, 8), gradientAt(-8, 8)) << "disc";
}

// What the main window shows right after start-up, read off the screen.
TEST(CounterDlg, ShowsTheGradientBehindItsLabelsAndSkinnedButtons) {
    DialogRig rig;
    CCounterDlg& dlg = rig.m_dlg;
    // The pointer rests on the list, away from every button and sampled point.
    const wxRect list = dlg.FindWindow(IDC_RESULT_LIST)->GetRect();
    test::MovePointer(dlg, wxPoint(list.x + list.width / 2, list.y + list.height / 2));
    const wxImage shown = test::CaptureClient(dlg);
    const wxSize size = dlg.GetClientSize();
    ASSERT_EQ(shown.GetSize(), size);
    const wxImage gradient = StretchImage(LoadPictureImage(res::IDB_BACKGROUND), size);
    const auto expectGradientAt = [&](const char* where, int x, int y) {
        EXPECT_EQ(PixelHex(shown, x, y), PixelHex(gradient, x, y))
            << where << " " << x << ", " << y;
    };

    const int middleX = size.x / 2;
    // Fixed colours tie the test to the picture itself. The other points are compared with a
    // gradient made by the same stretching code, which alone would not notice a change in that
    // code or the picture.
    EXPECT_EQ(PixelHex(shown, middleX, 0), "#2D8EF8") << "top edge";
    EXPECT_EQ(PixelHex(shown, middleX, size.y - 1), "#78BBFB") << "bottom edge";
    // Left of the list, half-way down.
    expectGradientAt("middle", 2, size.y / 2);

    const wxRect code = dlg.FindWindow(IDC_SUM_CODE)->GetRect();
    const wxRect comment = dlg.FindWindow(IDC_SUM_COMMENT)->GetRect();
    const int labelRowY = code.y + code.height / 2;
    ASSERT_LT(code.GetRight() + 1, comment.x) << "a gap between the labels";
    // Half-way between the first pixel past one label and the first pixel of the next, which lies
    // in the gap that the assertion above ensures.
    expectGradientAt("between labels", (code.GetRight() + 1 + comment.x) / 2, labelRowY);
    // "代码行：" leaves the right part of its box empty.
    expectGradientAt("behind a label", code.GetRight() - 1, labelRowY);

    // The middle of the normal face; the caption's space leaves it bare.
    const wxRect help = dlg.FindWindow(IDC_HELP)->GetRect();
    const wxImage face = StretchImage(LoadPictureImage(res::IDB_FACE_NORMAL), help.GetSize());
    const wxPoint faceMiddle(help.width / 2, help.height / 2);
    EXPECT_EQ(PixelHex(face, faceMiddle.x, faceMiddle.y), "#FCFDFF");
    EXPECT_EQ(PixelHex(shown, help.x + faceMiddle.x, help.y + faceMiddle.y), "#FCFDFF");
    // Every command button is skinned (all five have the help button's size): the face's frame
    // at its corners, the normal face just inside.
    for (const int id : {IDC_HELP, IDC_SELECT_FILES, IDC_SELECT_FOLDER, IDC_COUNT, IDC_ABOUT}) {
        const auto* button = wxDynamicCast(dlg.FindWindow(id), CSkinButton);
        ASSERT_NE(button, nullptr) << id;
        // A button under the pointer would show another face, which is why the pointer was moved
        // to the list before the capture.
        EXPECT_EQ(button->GetFace(), SkinButtonState::kNormal) << id;
        const wxRect rect = button->GetRect();
        EXPECT_EQ(PixelHex(shown, rect.x, rect.y), "#000000") << id;
        EXPECT_EQ(PixelHex(shown, rect.GetRight(), rect.GetBottom()), "#000000") << id;
        EXPECT_EQ(PixelHex(shown, rect.x + 1, rect.y + 1), PixelHex(face, 1, 1)) << id;
    }
}

TEST(CounterDlg, AButtonsTipShowsWhileItHoldsTheMouse) {
    DialogRig rig;
    auto* count = wxDynamicCast(rig.m_dlg.FindWindow(IDC_COUNT), CSkinButton);
    ASSERT_NE(count, nullptr);
    const test::ScreenReader screen;
    // Starts away from the button with no popup open, so that the one popup counted later can only
    // have come up after the pointer went onto it.
    test::MovePointer(rig.m_dlg, wxPoint(2, 2));
    ASSERT_EQ(screen.CountPopups(), 0);
    test::MovePointer(*count, wxPoint(4, 4));
    test::MovePointer(*count, wxPoint(5, 5));
    ASSERT_TRUE(count->HoldsHoverCapture());
    bool tipShown = false;
    // A tip comes up after a delay of the toolkit's, so the loop handles events in rounds and
    // stops at the first one that shows it.
    for (int i = 0; i < 100 && !tipShown; ++i) {
        test::Settle();
        tipShown = screen.CountPopups() == 1;
    }
    EXPECT_TRUE(tipShown);
    // The tip's own window must not take the mouse from the button, which would end its hover
    // state.
    EXPECT_TRUE(count->HoldsHoverCapture());
    test::MovePointer(rig.m_dlg, wxPoint(2, 2));
}

struct BoxCase {
    const char* m_name;
    int m_nButton;
    int m_nKey;
};

TEST(CounterDlg, HelpAndAboutOpenFromTheirButtonsAndCloseByTheirKeys) {
    const BoxCase cases[] = {
        {"help, Escape", IDC_HELP, WXK_ESCAPE},  {"help, Enter", IDC_HELP, WXK_RETURN},
        {"help, Space", IDC_HELP, WXK_SPACE},    {"About, Escape", IDC_ABOUT, WXK_ESCAPE},
        {"About, Enter", IDC_ABOUT, WXK_RETURN},
    };
    DialogRig rig;
    // Away from the middle of the screen, where a box would also land centred on the screen.
    rig.m_dlg.Move(40, 30);
    test::Settle();
    const wxPoint mainCentre = rig.m_dlg.GetScreenRect().GetPosition() + rig.m_dlg.GetSize() / 2;
    for (const BoxCase& row : cases) {
        SCOPED_TRACE(row.m_name);
        // Filled in while the box is open and checked after the click returns, because the click
        // does not come back until the modal box has closed.
        bool rightBox = false;
        bool closedAtKeyDown = false;
        wxPoint boxCentre;
        // Has to be set up before the click, as it acts on the next modal box to open.
        const test::RunNextModal run([&](wxDialog& box) {
            rightBox = row.m_nButton == IDC_HELP ? dynamic_cast<CHelpDlg*>(&box) != nullptr
                                                 : dynamic_cast<CAboutDlg*>(&box) != nullptr;
            boxCentre = box.GetScreenRect().GetPosition() + box.GetSize() / 2;
            // Simulated keys go to whichever window has the keyboard, so the box is made active
            // first.
            test::ActivateWindow(box);
            wxUIActionSimulator keys;
            keys.KeyDown(row.m_nKey);
            test::Settle();
            // Read between press and release: the box has to close on the press. The release then
            // arrives with the box already ended.
            closedAtKeyDown = !box.IsModal();
            keys.KeyUp(row.m_nKey);
            test::Settle();
        });
        rig.Click(row.m_nButton);
        ASSERT_TRUE(run.HasRun());
        EXPECT_TRUE(rightBox);
        EXPECT_TRUE(closedAtKeyDown);
        // One pixel is allowed because the halves of odd sizes are rounded down.
        EXPECT_LE(std::abs(boxCentre.x - mainCentre.x), 1) << "centred over the main window";
        EXPECT_LE(std::abs(boxCentre.y - mainCentre.y), 1) << "centred over the main window";
        // Enter and Escape also end the main window, so a key that leaked out of the box would
        // close it.
        EXPECT_TRUE(rig.m_dlg.IsShown()) << "the key stays in the box";
    }
}

TEST(CounterDlg, AnAboutLinkReachesTheOpenerWithItsTarget) {
    DialogRig rig;
    const test::RunNextModal run([&](wxDialog& box) {
        test::Settle();
        const wxRect link = box.FindWindow(IDC_SUPPORT_MAIL_LINK)->GetRect();
        // Three pixels in from the left edge and half-way down, which is on the link's text even
        // if its box is wider than the text.
        test::MovePointer(box, wxPoint(link.x + 3, link.y + link.height / 2));
        wxUIActionSimulator mouse;
        mouse.MouseClick();
        test::Settle();
        // Ends the modal box, so that the click on the About button can return.
        box.Close();
    });
    rig.Click(IDC_ABOUT);
    ASSERT_TRUE(run.HasRun());
    EXPECT_EQ(rig.m_linkOpener.m_targets,
              std::vector<std::string>{"mailto:support@kelvane.example?subject=Kelvane 用户"});
}

// One way to end the main window, with the modal result it gives and whether the skin is already
// released by then.
struct EndCase {
    const char* m_name;
    int m_nKey;  // 0: the close box
    int m_nResult;
    bool m_bSkinReleased;  // by the close path itself; otherwise the destructor releases it
};

TEST(CounterDlg, EnterEscAndTheCloseBoxEndIt) {
    const EndCase cases[] = {{"Enter", WXK_RETURN, wxID_OK, false},
                             {"keypad Enter", WXK_NUMPAD_ENTER, wxID_OK, false},
                             {"Esc", WXK_ESCAPE, wxID_CANCEL, false},
                             {"close box", 0, wxID_CANCEL, true}};
    for (const EndCase& row : cases) {
        DialogRig rig;
        // The rig's window is already on the screen, so it is taken down before being run as a
        // modal dialog.
        rig.m_dlg.Hide();
        const test::AllowModal allow(rig.m_dlg);
        const int result = test::RunModal(rig.m_dlg, [&] {
            if (row.m_nKey == 0) {
                rig.m_dlg.Close();
                return;
            }
            // A dialog looks at this event for Enter and Escape before the focused control gets
            // the key. Sending it straight to the window makes the test independent of which
            // control has the focus.
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = row.m_nKey;
            key.SetEventObject(&rig.m_dlg);
            rig.m_dlg.HandleWindowEvent(key);
        });
        EXPECT_EQ(result, row.m_nResult) << row.m_name;
        // Read while the rig still exists, before its destructor runs. After a key the skin is
        // still set up; after the close box it is already released.
        EXPECT_EQ(!rig.m_dlg.IsSkinSetUp(), row.m_bSkinReleased) << row.m_name;
    }
}

}  // namespace
}  // namespace kelvane

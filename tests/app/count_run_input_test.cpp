// The window during a count run, as another program and the user see it: uncovered parts
// repaint, the busy cursor shows, clicks and keys are dropped, and Esc stops the run.
#include <gtest/gtest.h>
#include <wx/dnd.h>
#include <wx/listctrl.h>
#include <wx/utils.h>

#include <string>
#include <vector>

#include "app/resource_ids.h"
#include "tests/app/gui_test_support.h"

// Last: Xlib's macros (None, Status, Bool) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace kelvane {
namespace {

using test::DialogRig;
using test::TempFolder;
using Rows = std::vector<std::vector<std::string>>;

std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "x;\n";
    }
    return text;
}

// Another client of the X server: it covers and uncovers the window, and types and clicks
// while the program is busy, without the program having a say.
class OtherClient {
  public:
    OtherClient() : m_display(XOpenDisplay(nullptr)) {}
    ~OtherClient() {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool IsOpen() const { return m_display != nullptr; }

    // A pure red window over a part of the screen, placed by no window manager.
    void Cover(const wxRect& screenRect) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = 0xFF0000;
        m_cover = XCreateWindow(m_display, DefaultRootWindow(m_display), screenRect.x, screenRect.y,
                                screenRect.width, screenRect.height, 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(m_display, m_cover);
        XSync(m_display, False);
    }
    void Uncover() {
        XDestroyWindow(m_display, m_cover);
        XSync(m_display, False);
    }

    void PressKey(KeySym key) {
        const KeyCode code = XKeysymToKeycode(m_display, key);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XSync(m_display, False);
    }
    void ClickAt(const wxPoint& screenPoint) {
        XTestFakeMotionEvent(m_display, -1, screenPoint.x, screenPoint.y, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
    }

  private:
    Display* m_display = nullptr;
    Window m_cover = 0;
};

wxPoint ScreenCentre(const wxWindow& window) {
    return window.GetScreenRect().GetPosition() + window.GetSize() / 2;
}

// Waits until the X server has carried out what the program sent it so far.
void SyncProgramsDisplay() {
    const wxDisplayInfo display = wxGetDisplayInfo();
    if (display.type == wxDisplayX11) {
        XSync(static_cast<Display*>(display.dpy), False);
    }
}

// The pixels of two pictures of one size that differ.
int DifferingPixels(const wxImage& a, const wxImage& b) {
    if (a.GetSize() != b.GetSize()) {
        return -1;
    }
    int differing = 0;
    const unsigned char* pa = a.GetData();
    const unsigned char* pb = b.GetData();
    for (long i = 0; i < static_cast<long>(a.GetWidth()) * a.GetHeight(); ++i) {
        if (pa[i * 3] != pb[i * 3] || pa[i * 3 + 1] != pb[i * 3 + 1] ||
            pa[i * 3 + 2] != pb[i * 3 + 2]) {
            ++differing;
        }
    }
    return differing;
}

TEST(CountRunInput, WhatIsUncoveredRepaintsAsItWasAndTheBusyCursorShows) {
    KELVANE_REQUIRE_DISPLAY();
    DialogRig rig;
    OtherClient other;
    ASSERT_TRUE(other.IsOpen());
    TempFolder folder;
    rig.m_picker.m_nextFiles = FilePick{{folder.Write("long.c", Lines(100'000))}, "/"};
    rig.Click(IDC_SELECT_FILES);
    // The pointer rests on the labels, away from every button.
    const wxWindow* label = rig.m_dlg.FindWindow(IDC_SUM_TOTAL);
    test::MovePointer(rig.m_dlg, label->GetPosition() + wxPoint(4, 4));
    const test::ShownCursor idle = test::ReadShownCursor();
    // The left of the window from above the buttons to the table's first rows: the gradient,
    // two buttons, the table's headings and a row, clear of the dial. Found before the run:
    // asking the window for its place mid-run would flush for it.
    const wxPoint buttons = rig.m_dlg.FindWindow(IDC_SELECT_FILES)->GetPosition();
    const wxRect list = rig.m_dlg.FindWindow(IDC_RESULT_LIST)->GetRect();
    const wxRect covered(rig.m_dlg.ClientToScreen(wxPoint(0, buttons.y - 6)),
                         wxSize(list.x + 150, list.y + 60 - (buttons.y - 6)));
    const test::ScreenReader screen;
    test::Settle();
    const wxImage before = screen.Grab(covered);

    int ticks = 0;
    int repaintedAt = 0;
    bool ghostSeen = false;
    bool busy = false;
    wxImage repainted;
    rig.m_pause.m_onPause = [&] {
        ++ticks;
        wxMilliSleep(1);  // the program's own pace
        if (ticks == 3) {
            busy = !(test::ReadShownCursor() == idle);
            other.Cover(covered);
        } else if (ticks == 6) {
            ghostSeen = screen.Pixel(covered.GetPosition() + wxPoint(5, 5)) == *wxRED;
            other.Uncover();
        } else if (ticks > 6 && repaintedAt == 0 &&
                   screen.Pixel(covered.GetPosition() + wxPoint(5, 5)) != *wxRED) {
            repaintedAt = ticks;
            SyncProgramsDisplay();
            repainted = screen.Grab(covered);
        }
    };
    rig.Click(IDC_COUNT);
    ASSERT_EQ(ticks, 1000);
    EXPECT_TRUE(ghostSeen) << "the cover was on the screen";
    EXPECT_GT(repaintedAt, 0) << "the uncovered part stayed red until the run ended";
    // The window looks at its exposures every 250 ms, some 220 ticks.
    EXPECT_LT(repaintedAt, 6 + 600);
    EXPECT_EQ(DifferingPixels(repainted, before), 0) << "the uncovered part as it was";
    EXPECT_TRUE(busy) << "the busy cursor during the run";
    test::Settle();
    EXPECT_EQ(test::ReadShownCursor(), idle) << "the usual cursor after it";
}

TEST(CountRunInput, ClicksAndKeysAreDroppedAndEscStopsTheRun) {
    KELVANE_REQUIRE_DISPLAY();
    DialogRig rig;
    OtherClient other;
    ASSERT_TRUE(other.IsOpen());
    TempFolder folder;
    const std::vector<std::string> paths = {folder.Write("a.c", "int a;\n"),
                                            folder.Write("b.c", "int b;\n"),
                                            folder.Write("c.c", "int c;\n")};
    rig.m_picker.m_nextFiles = FilePick{paths, "/"};
    rig.Click(IDC_SELECT_FILES);
    rig.Click(IDC_COUNT);
    const Rows before = {
        {"a.c", "1", "0", "1", "2"}, {"b.c", "1", "0", "1", "2"}, {"c.c", "1", "0", "1", "2"}};
    ASSERT_EQ(rig.Rows(), before);

    // Now a.c has more lines, b.c is long and counted when Esc comes, c.c is never reached.
    folder.Write("a.c", "int a;\nint b;\n");
    folder.Write("b.c", Lines(100'000));
    folder.Write("c.c", "// c\n");
    test::ActivateWindow(rig.m_dlg);
    const wxPoint selectFolder = ScreenCentre(*rig.m_dlg.FindWindow(IDC_SELECT_FOLDER));
    const wxPoint onLabel = rig.m_dlg.ClientToScreen(
        rig.m_dlg.FindWindow(IDC_SUM_TOTAL)->GetPosition() + wxPoint(4, 4));
    int ticks = 0;
    rig.m_pause.m_onPause = [&] {
        ++ticks;
        wxMilliSleep(1);  // the program's own pace
        if (ticks == 2) {
            other.ClickAt(selectFolder);
            other.ClickAt(onLabel);
            other.PressKey(XK_Return);
            other.PressKey(XK_space);
        } else if (ticks == 5) {
            other.PressKey(XK_Escape);
        }
    };
    rig.Click(IDC_COUNT);
    // Input is taken at every tick; the run stops at the tick that finds the Esc, and no
    // further tick comes.
    EXPECT_LE(ticks, 5 + 2) << "stopped within a tick of the Esc";
    EXPECT_LT(ticks, 1000) << "b.c was not counted to its end";
    test::Settle();

    EXPECT_TRUE(rig.m_dlg.IsShown()) << "neither Enter nor Esc ended the program";
    EXPECT_TRUE(rig.m_picker.m_folderMessages.empty()) << "the click was dropped, not queued";
    EXPECT_EQ(rig.Rows(), (Rows{{"a.c", "2", "0", "1", "3"},
                                {"b.c", "1", "0", "1", "2"},
                                {"c.c", "1", "0", "1", "2"}}));
    EXPECT_EQ(rig.LabelText(IDC_SUM_TOTAL).utf8_string(), "总行数：7 (S)");
    EXPECT_EQ(rig.m_dlg.GetDialAngle(), 0);

    // The next run counts everything again, undisturbed.
    rig.m_pause.m_onPause = nullptr;
    rig.Click(IDC_COUNT);
    EXPECT_EQ(rig.Rows(), (Rows{{"a.c", "2", "0", "1", "3"},
                                {"b.c", "100000", "0", "1", "100001"},
                                {"c.c", "0", "1", "1", "2"}}));
}

TEST(CountRunInput, ADropDuringARunIsRefused) {
    KELVANE_REQUIRE_DISPLAY();
    DialogRig rig;
    TempFolder folder;
    rig.m_picker.m_nextFiles = FilePick{{folder.Write("long.c", Lines(1'000))}, "/"};
    const std::string dropped = folder.Write("other.c", "int a;\n");
    rig.Click(IDC_SELECT_FILES);
    wxArrayString names;
    names.Add(wxString::FromUTF8(dropped));
    bool taken = false;
    int ticks = 0;
    rig.m_pause.m_onPause = [&] {
        if (++ticks == 2) {
            // The list the run walks in place must stay as it is.
            for (wxWindow* window :
                 {static_cast<wxWindow*>(&rig.m_dlg), rig.m_dlg.FindWindow(IDC_RESULT_LIST)}) {
                auto* target = dynamic_cast<wxFileDropTarget*>(window->GetDropTarget());
                ASSERT_NE(target, nullptr);
                taken = target->OnDropFiles(5, 5, names) || taken;
            }
        }
    };
    rig.Click(IDC_COUNT);
    EXPECT_FALSE(taken);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(rig.Rows(), (Rows{{"long.c", "1000", "0", "1", "1001"}}));
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

// A window that uncovers one cell of a row mid-run: the row repaints whole, its file's new
// counts in every cell, never the new code count beside the old total.
TEST(CountRunInput, AnUncoveredCellRepaintsItsWholeRow) {
    KELVANE_REQUIRE_DISPLAY();
    DialogRig rig;
    OtherClient other;
    ASSERT_TRUE(other.IsOpen());
    TempFolder folder;
    const std::string small = folder.Write("a.c", "x;\n");
    const std::string large = folder.Write("long.c", Lines(100'000));
    rig.m_picker.m_nextFiles = FilePick{{small, large}, "/"};
    rig.Click(IDC_SELECT_FILES);
    rig.Click(IDC_COUNT);
    ASSERT_EQ(rig.Rows().at(0), (std::vector<std::string>{"a.c", "1", "0", "1", "2"}));
    folder.Write("a.c", "// a\n// b\n// c\n// d\n");
    const auto* list = wxDynamicCast(rig.m_dlg.FindWindow(IDC_RESULT_LIST), wxListCtrl);
    wxRect row;
    ASSERT_TRUE(list->GetItemRect(0, row));
    const wxPoint origin = list->ClientToScreen(row.GetPosition());
    // The code column's cell alone is covered; the total column's is watched.
    const wxRect codeCell(origin + wxPoint(list->GetColumnWidth(0) + 2, 0),
                          wxSize(list->GetColumnWidth(1) - 4, row.height));
    int totalX = 0;
    for (int column = 0; column < 4; ++column) {
        totalX += list->GetColumnWidth(column);
    }
    const wxRect totalCell(origin + wxPoint(totalX + 2, 1),
                           wxSize(list->GetColumnWidth(4) - 4, row.height - 2));
    test::MovePointer(rig.m_dlg, wxPoint(4, 4));
    const test::ScreenReader screen;
    test::Settle();
    const wxImage oldTotal = screen.Grab(totalCell);

    int ticks = 0;
    int repaintedAt = 0;
    wxImage totalAfter;
    rig.m_pause.m_onPause = [&] {
        ++ticks;
        wxMilliSleep(1);
        if (ticks == 3) {
            other.Cover(codeCell);
        } else if (ticks == 6) {
            other.Uncover();
        } else if (ticks > 6 && repaintedAt == 0 &&
                   screen.Pixel(codeCell.GetPosition() + wxPoint(2, 2)) != *wxRED) {
            repaintedAt = ticks;
            SyncProgramsDisplay();
            totalAfter = screen.Grab(totalCell);
        }
    };
    rig.Click(IDC_COUNT);
    ASSERT_GT(repaintedAt, 0) << "the uncovered cell stayed red until the run ended";
    EXPECT_GT(DifferingPixels(totalAfter, oldTotal), 0)
        << "the total beside the repainted cell still shows the old count";
    EXPECT_EQ(rig.Rows().at(0), (std::vector<std::string>{"a.c", "0", "4", "1", "5"}));
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

// A tree of `folders` folders, each with one C file of one line.
void WriteWideTree(const TempFolder& tree, int folders) {
    for (int i = 0; i < folders; ++i) {
        std::string name = std::to_string(i);
        name.append("/f.c");
        tree.Write(name, "x;\n");
    }
}

// The walk after a folder pick holds the window as a count run does: the busy cursor shows,
// a part another window uncovers repaints, clicks and keys are dropped, and Esc stops the walk
// and keeps the old list.
TEST(ScanInput, AFolderPicksWalkRepaintsDropsInputAndStopsAtEsc) {
    KELVANE_REQUIRE_DISPLAY();
    DialogRig rig;
    OtherClient other;
    ASSERT_TRUE(other.IsOpen());
    TempFolder old;
    rig.m_picker.m_nextFiles = FilePick{{old.Write("old.c", "int a;\n")}, "/"};
    rig.Click(IDC_SELECT_FILES);
    rig.Click(IDC_COUNT);
    const Rows before = {{"old.c", "1", "0", "1", "2"}};
    ASSERT_EQ(rig.Rows(), before);
    constexpr int kFolders = 3000;
    TempFolder tree;
    WriteWideTree(tree, kFolders);
    rig.m_picker.m_nextFolder = tree.Path();

    const wxWindow* label = rig.m_dlg.FindWindow(IDC_SUM_TOTAL);
    test::MovePointer(rig.m_dlg, label->GetPosition() + wxPoint(4, 4));
    const test::ShownCursor idle = test::ReadShownCursor();
    const wxPoint selectFiles = ScreenCentre(*rig.m_dlg.FindWindow(IDC_SELECT_FILES));
    const wxRect list = rig.m_dlg.FindWindow(IDC_RESULT_LIST)->GetRect();
    const wxRect covered(rig.m_dlg.ClientToScreen(list.GetPosition()), wxSize(150, 60));
    const test::ScreenReader screen;
    test::Settle();
    const wxImage shown = screen.Grab(covered);

    int folders = 0;
    int uncoveredAt = 0;
    int repaintedAt = 0;
    int escAt = 0;
    bool busy = false;
    bool ghostSeen = false;
    wxImage repainted;
    rig.m_onFolder = [&] {
        ++folders;
        wxMilliSleep(1);  // a slow disk
        if (folders == 3) {
            busy = !(test::ReadShownCursor() == idle);
            other.Cover(covered);
        } else if (folders == 6) {
            ghostSeen = screen.Pixel(covered.GetPosition() + wxPoint(5, 5)) == *wxRED;
            other.Uncover();
            uncoveredAt = folders;
            other.ClickAt(selectFiles);
            other.ClickAt(label->GetScreenPosition() + wxPoint(4, 4));
            other.PressKey(XK_Return);
        } else if (uncoveredAt > 0 && repaintedAt == 0 &&
                   screen.Pixel(covered.GetPosition() + wxPoint(5, 5)) != *wxRED) {
            repaintedAt = folders;
            SyncProgramsDisplay();
            repainted = screen.Grab(covered);
            other.PressKey(XK_Escape);
            escAt = folders;
        }
    };
    rig.Click(IDC_SELECT_FOLDER);
    rig.m_onFolder = nullptr;
    EXPECT_TRUE(busy) << "the busy cursor during the walk";
    EXPECT_TRUE(ghostSeen) << "the cover was on the screen";
    ASSERT_GT(repaintedAt, 0) << "the uncovered part stayed red until the walk ended";
    EXPECT_EQ(DifferingPixels(repainted, shown), 0) << "the uncovered part as it was";
    EXPECT_LT(folders, kFolders) << "Esc did not stop the walk";
    EXPECT_LE(folders, escAt + 2) << "the walk went on after the Esc";
    test::Settle();
    EXPECT_TRUE(rig.m_dlg.IsShown()) << "Enter, dropped, did not end the program";
    EXPECT_EQ(rig.m_picker.m_filesRequests.size(), 1U) << "the click was dropped, not queued";
    EXPECT_EQ(rig.Rows(), before) << "the old list stays after an Esc";
    EXPECT_EQ(test::ReadShownCursor(), idle) << "the usual cursor after it";

    // Undisturbed, the same pick lists the whole tree.
    rig.Click(IDC_SELECT_FOLDER);
    EXPECT_EQ(rig.Rows().size(), static_cast<std::size_t>(kFolders));
}

// A folder dropped on the window is walked the same way: Esc keeps the old list.
TEST(ScanInput, EscStopsTheWalkOfADroppedFolder) {
    KELVANE_REQUIRE_DISPLAY();
    DialogRig rig;
    OtherClient other;
    ASSERT_TRUE(other.IsOpen());
    TempFolder old;
    rig.m_picker.m_nextFiles = FilePick{{old.Write("old.c", "int a;\n")}, "/"};
    rig.Click(IDC_SELECT_FILES);
    TempFolder tree;
    WriteWideTree(tree, 500);
    test::ActivateWindow(rig.m_dlg);
    int folders = 0;
    rig.m_onFolder = [&] {
        if (++folders == 3) {
            other.PressKey(XK_Escape);
        }
        wxMilliSleep(1);
    };
    EXPECT_TRUE(rig.m_dlg.DropPaths({tree.Path()}));
    rig.m_onFolder = nullptr;
    EXPECT_LT(folders, 500) << "Esc did not stop the walk";
    test::Settle();
    EXPECT_TRUE(rig.m_dlg.IsShown());
    EXPECT_EQ(rig.Rows(), (Rows{{"old.c", "0", "0", "0", "0"}}));
}

}  // namespace
}  // namespace kelvane

// The result table as a user reads it: every column whole beside the scroll bar, and the full
// path of a row under the pointer.
#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <string>
#include <vector>

#include "app/resource_ids.h"
#include "tests/app/gui_test_support.h"

namespace kelvane {
namespace {

using test::DialogRig;

wxListCtrl& ResultList(DialogRig& rig) {
    return *wxDynamicCast(rig.m_dlg.FindWindow(IDC_RESULT_LIST), wxListCtrl);
}

// Picks `count` files that need not exist: they count as 0, 0, 0.
void PickFiles(DialogRig& rig, int count, const std::string& folder) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder + "/file_" + std::to_string(100 + i) + ".c");
    }
    rig.m_picker.m_nextFiles = FilePick{paths, wxString::FromUTF8(folder)};
    rig.Click(IDC_SELECT_FILES);
    test::Settle();
}

// The text pixels (dark blue) the screen shows in a cell of the table.
int TextPixelsInCell(wxListCtrl& list, long row, int column) {
    wxRect cell;
    if (!list.GetSubItemRect(row, column, cell)) {
        return -1;
    }
    const wxImage shown = test::CaptureClient(list);
    int count = 0;
    for (int y = cell.y; y < cell.GetBottom(); ++y) {
        for (int x = cell.x; x < cell.GetRight(); ++x) {
            count +=
                shown.GetBlue(x, y) > 90 && shown.GetRed(x, y) < 60 && shown.GetGreen(x, y) < 60;
        }
    }
    return count;
}

TEST(ResultListView, TheLastDigitStaysClearOfTheScrollBar) {
    KELVANE_REQUIRE_DISPLAY();
    DialogRig rig;
    wxListCtrl& list = ResultList(rig);
    // Every file counts 0: a single digit against the right edge of the total column.
    PickFiles(rig, 3, "/nowhere");
    const wxPoint rightEdge(list.GetClientSize().x - 3, list.GetClientSize().y / 2);
    test::MovePointer(list, rightEdge);
    const int unscrolled = TextPixelsInCell(list, 0, 4);
    ASSERT_GT(unscrolled, 5);

    PickFiles(rig, 60, "/nowhere");
    // With the pointer on it, the scroll bar is at its widest.
    test::MovePointer(list, rightEdge - wxPoint(1, 0));
    test::MovePointer(list, rightEdge);
    EXPECT_EQ(TextPixelsInCell(list, 0, 4), unscrolled);
    EXPECT_EQ(list.GetColumnWidth(4), 60);
    EXPECT_EQ(list.GetColumnWidth(1), 80);

    // Back to a short list, the name column has its width again: the rest of the table's.
    PickFiles(rig, 3, "/nowhere");
    EXPECT_EQ(list.GetColumnWidth(0), list.GetClientSize().x - (80 + 80 + 60 + 60));
}

TEST(ResultListView, ARowsTipIsItsFullPath) {
    KELVANE_REQUIRE_DISPLAY();
    DialogRig rig;
    const std::string folder = "/a/folder/with/a/rather/long/name/that/the/column/cuts";
    PickFiles(rig, 3, folder);
    wxListCtrl& list = ResultList(rig);
    wxRect second;
    ASSERT_TRUE(list.GetItemRect(1, second));
    // The rows live in a child window of the list; its tip is what the toolkit shows.
    const wxPoint onSecond = second.GetTopLeft() + wxPoint(20, second.height / 2);
    test::MovePointer(list, onSecond);
    wxWindow* rows = wxFindWindowAtPoint(list.ClientToScreen(onSecond));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetToolTipText().utf8_string(), folder + "/file_101.c");

    wxRect first;
    ASSERT_TRUE(list.GetItemRect(0, first));
    test::MovePointer(list, first.GetTopLeft() + wxPoint(300, first.height / 2));
    EXPECT_EQ(rows->GetToolTipText().utf8_string(), folder + "/file_100.c");

    // Below the last row there is no file to name.
    wxRect last;
    ASSERT_TRUE(list.GetItemRect(2, last));
    test::MovePointer(list, last.GetBottomLeft() + wxPoint(20, 30));
    EXPECT_EQ(rows->GetToolTipText(), wxString());
}

}  // namespace
}  // namespace kelvane

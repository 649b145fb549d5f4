// The main window at the desktop's text resolution (GDK_DPI_SCALE, as a desktop set to 125% or
// 150% text gives it): every pixel size the program sets grows with the text, so the table's
// columns fill its width and no heading or six-digit count is cut. Run once per resolution,
// with KELVANE_EXPECTED_DPI naming it.
#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/resource_ids.h"
#include "skin/pixel_scale.h"
#include "tests/app/gui_test_support.h"

namespace kelvane {
namespace {

// The room a cell or heading keeps around its text: the generic list's margins.
constexpr int kTextMargin = 8;

TEST(MainWindowDpi, ColumnsFillTheTableAndNothingIsCut) {
    KELVANE_REQUIRE_DISPLAY();
    const char* expected = std::getenv("KELVANE_EXPECTED_DPI");
    ASSERT_NE(expected, nullptr) << "run with KELVANE_EXPECTED_DPI";
    test::DialogRig rig;
    auto* list = wxDynamicCast(rig.m_dlg.FindWindow(IDC_RESULT_LIST), wxListCtrl);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(WindowDpi(*list), std::atoi(expected));

    const test::TempFolder folder;
    std::string lines;
    for (int i = 0; i < 123'456; ++i) {
        lines += "x;\n";
    }
    rig.m_picker.m_nextFiles = FilePick{{folder.Write("big.c", lines)}, "/"};
    rig.Click(IDC_SELECT_FILES);
    rig.Click(IDC_COUNT);
    test::Settle();
    ASSERT_EQ(rig.Rows(),
              (std::vector<std::vector<std::string>>{{"big.c", "123456", "0", "1", "123457"}}));

    int widths = 0;
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        widths += list->GetColumnWidth(column);
        wxListItem heading;
        heading.SetMask(wxLIST_MASK_TEXT);
        ASSERT_TRUE(list->GetColumn(column, heading));
        EXPECT_LE(list->GetTextExtent(heading.GetText()).x + kTextMargin,
                  list->GetColumnWidth(column))
            << "heading " << column << " is cut";
        const wxString cell = list->GetItemText(0, column);
        EXPECT_LE(list->GetTextExtent(cell).x + kTextMargin, list->GetColumnWidth(column))
            << "the count in column " << column << " is cut";
    }
    EXPECT_EQ(widths, list->GetClientSize().x) << "the columns do not fill the table";
}

}  // namespace
}  // namespace kelvane

// Where the main window's texts sit, read off the screen: each label centred on its row, the
// prompt clear of the combo box beside it.
#include <gtest/gtest.h>
#include <wx/image.h>

#include <optional>

#include "app/main_dialog_layout.h"
#include "app/resource_ids.h"
#include "skin/dialog_units.h"
#include "tests/app/gui_test_support.h"

namespace kelvane {
namespace {

using test::DialogRig;

struct Ink {
    int m_nTop = 0, m_nBottom = 0, m_nRight = 0;  // bottom and right inclusive
    double Centre() const { return (m_nTop + m_nBottom) / 2.0; }
};

// The dark pixels of a window's client area within `rect` (client coordinates): the text.
std::optional<Ink> FindInk(const wxImage& shown, const wxRect& rect) {
    std::optional<Ink> ink;
    for (int y = std::max(0, rect.y); y <= rect.GetBottom() && y < shown.GetHeight(); ++y) {
        for (int x = std::max(0, rect.x); x <= rect.GetRight() && x < shown.GetWidth(); ++x) {
            if (shown.GetRed(x, y) + shown.GetGreen(x, y) + shown.GetBlue(x, y) >= 240) {
                continue;
            }
            if (!ink) {
                ink = Ink{y, y, x};
            }
            ink->m_nBottom = y;
            ink->m_nRight = std::max(ink->m_nRight, x);
        }
    }
    return ink;
}

// A template control's rectangle in the window's pixels.
wxRect TemplateRect(const wxWindow& dlg, int id) {
    for (const TemplateControl& control : MainDialogTemplate().m_controls) {
        if (control.m_nId == id) {
            return DialogUnitsToPixels(dlg, control.m_nX, control.m_nY, control.m_nWidth,
                                       control.m_nHeight);
        }
    }
    return {};
}

TEST(MainWindowLayout, ThePromptIsCentredOnTheComboAndClearOfIt) {
    KELVANE_REQUIRE_DISPLAY();
    DialogRig rig;
    test::MovePointer(rig.m_dlg, wxPoint(2, rig.m_dlg.GetClientSize().y - 2));
    const wxImage shown = test::CaptureClient(rig.m_dlg);
    const wxRect combo = rig.m_dlg.FindWindow(IDC_LANGUAGE)->GetRect();
    const int buttonsTop = rig.m_dlg.FindWindow(IDC_SELECT_FILES)->GetRect().y;
    // The prompt's row, from the window's left edge to the combo box, above the buttons.
    const std::optional<Ink> prompt = FindInk(shown, wxRect(0, 0, combo.x, buttonsTop - 1));
    ASSERT_TRUE(prompt);
    EXPECT_NEAR(prompt->Centre(), combo.y + (combo.height - 1) / 2.0, 2.0);
    // The box's own text is on the same row as the prompt's.
    const std::optional<Ink> choice =
        FindInk(shown, wxRect(combo.x + 4, combo.y + 4, combo.width / 2, combo.height - 8));
    ASSERT_TRUE(choice);
    EXPECT_NEAR(prompt->Centre(), choice->Centre(), 2.0);

    // The box would hide the end of a text that ran under it: the text ends before the box.
    const wxWindow* label = nullptr;
    for (const wxWindow* child : rig.m_dlg.GetChildren()) {
        if (child->GetLabel() == wxString::FromUTF8("请先选择程序语言：")) {
            label = child;
        }
    }
    ASSERT_NE(label, nullptr);
    EXPECT_LT(label->GetPosition().x + label->GetTextExtent(label->GetLabel()).x, combo.x);
    EXPECT_LE(label->GetRect().GetRight(), combo.x);
}

TEST(MainWindowLayout, SummaryLabelsAreCentredOnTheirRows) {
    KELVANE_REQUIRE_DISPLAY();
    DialogRig rig;
    test::MovePointer(rig.m_dlg, wxPoint(2, 2));
    const wxImage shown = test::CaptureClient(rig.m_dlg);
    for (const int id : {IDC_SUM_CODE, IDC_SUM_COMMENT, IDC_SUM_BLANK, IDC_SUM_TOTAL}) {
        SCOPED_TRACE(id);
        const wxRect row = TemplateRect(rig.m_dlg, id);
        const std::optional<Ink> text = FindInk(shown, row);
        ASSERT_TRUE(text);
        EXPECT_NEAR(text->Centre(), row.y + (row.height - 1) / 2.0, 1.5);
        EXPECT_GT(text->m_nTop, row.y) << "clear of the row above";
        EXPECT_LT(text->m_nBottom, row.GetBottom()) << "clear of the row below";
    }
}

}  // namespace
}  // namespace kelvane

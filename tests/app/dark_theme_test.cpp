// The main window under a dark GTK theme: the skin's own pictures stay, and so must the text
// written on them, dark on the light faces and the light gradient.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/image.h>

#include <cstdlib>

#include "app/resource_ids.h"
#include "tests/app/gui_test_support.h"

namespace kelvane {
namespace {

using test::DialogRig;

// Before the toolkit starts (the wx environment starts it once the tests begin).
const bool kDarkTheme = ::setenv("GTK_THEME", "Adwaita:dark", 1) == 0;

struct Inks {
    int m_nDark = 0;   // about black: text as the skin means it
    int m_nLight = 0;  // about white: text as a dark theme writes it
};

Inks CountInks(const wxImage& shown, const wxRect& rect) {
    Inks inks;
    for (int y = rect.y; y <= rect.GetBottom(); ++y) {
        for (int x = rect.x; x <= rect.GetRight(); ++x) {
            const int r = shown.GetRed(x, y), g = shown.GetGreen(x, y), b = shown.GetBlue(x, y);
            inks.m_nDark += r + g + b < 150;
            inks.m_nLight += r > 235 && g > 235 && b > 235;
        }
    }
    return inks;
}

TEST(DarkTheme, CaptionsAndLabelsStayDarkOnTheSkin) {
    KELVANE_REQUIRE_DISPLAY();
    ASSERT_TRUE(kDarkTheme);
    DialogRig rig;
    test::MovePointer(rig.m_dlg, wxPoint(2, rig.m_dlg.GetClientSize().y - 2));
    const wxImage shown = test::CaptureClient(rig.m_dlg);
    struct Text {
        const char* m_szName;
        int m_nId;
    };
    const Text texts[] = {
        {"CountCaption", IDC_COUNT},
        {"HelpCaption", IDC_HELP},
        {"CodeLabel", IDC_SUM_CODE},
        {"TotalLabel", IDC_SUM_TOTAL},
        {"SelectFilesCaption", IDC_SELECT_FILES},
    };
    for (const Text& text : texts) {
        SCOPED_TRACE(text.m_szName);
        // Inside the button's frame, or the label's own box.
        const wxRect rect = rig.m_dlg.FindWindow(text.m_nId)->GetRect().Deflate(3);
        const Inks inks = CountInks(shown, rect);
        EXPECT_GT(inks.m_nDark, 20);
    }
    // The light middle of a face is the picture's own; a caption written in white on it would
    // add near-white pixels around its strokes, which a dark caption does not.
    const wxRect count = rig.m_dlg.FindWindow(IDC_COUNT)->GetRect().Deflate(3);
    EXPECT_LT(CountInks(shown, count).m_nLight, CountInks(shown, count).m_nDark);
}

TEST(DarkTheme, TheHelpBoxsTextStaysDark) {
    KELVANE_REQUIRE_DISPLAY();
    DialogRig rig;
    Inks inks;
    const test::RunNextModal run([&](wxDialog& box) {
        test::MovePointer(box, wxPoint(2, box.GetClientSize().y - 2));
        const wxImage shown = test::CaptureClient(box);
        // The upper half: headings and paragraphs, no button.
        inks = CountInks(shown, wxRect(0, 0, shown.GetWidth(), shown.GetHeight() / 2));
        box.Close();
    });
    rig.Click(IDC_HELP);
    ASSERT_TRUE(run.HasRun());
    EXPECT_GT(inks.m_nDark, 200);
    EXPECT_LT(inks.m_nLight, inks.m_nDark / 10);
}

}  // namespace
}  // namespace kelvane

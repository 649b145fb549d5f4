/*
 * Opens CHelpDlg modally and checks which input ends it, with what result, and what it draws. Each
 * test hands RunModal a lambda that plays the user while the dialog runs, and the lambda has to
 * bring the run to its end. Facts that hold during the run are copied into locals there and
 * checked after RunModal has returned.
 */
#include "skin/help_dlg.h"

#include <gtest/gtest.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <cstring>
#include <ostream>

#include "res/pictures.h"
#include "skin/skin_button.h"
#include "skin/skin_pictures.h"
#include "skin/stretch_image.h"
#include "tests/skin/wx_test_env.h"

namespace kelvane {
namespace {

using test::CaptureClient;
using test::PixelHex;
using test::RunModal;
using test::Settle;

struct Key {
    const char* m_szName;
    int m_nKeyCode;
    bool m_bCloses;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Key;
// otherwise a failure prints raw bytes.
void PrintTo(const Key& value, std::ostream* os) {
    *os << value.m_szName;
}

const Key kKeys[] = {
    {"Escape", WXK_ESCAPE, true}, {"Enter", WXK_RETURN, true}, {"Space", WXK_SPACE, true},
    {"Letter", 'A', false},       {"Tab", WXK_TAB, false},
};

class HelpDlgKeyTest : public ::testing::TestWithParam<Key> {
  protected:
    void SetUp() override { KELVANE_REQUIRE_DISPLAY(); }
};

// The key goes down (and only down) while the dialog runs; a closing key ends the run at once.
TEST_P(HelpDlgKeyTest, ClosesAtKeyDownOnlyForItsKeys) {
    const Key& key = GetParam();
    CHelpDlg dlg;
    bool closedAtKeyDown = false;
    bool skinReleased = false;
    const int result = RunModal(dlg, [&] {
        test::ActivateWindow(dlg);
        wxUIActionSimulator simulator;
        simulator.KeyDown(key.m_nKeyCode);
        Settle();
        // Read between key down and key up, so a dialog that waited for the release would still be
        // modal here and count as not closed.
        closedAtKeyDown = !dlg.IsModal();
        simulator.KeyUp(key.m_nKeyCode);
        Settle();
        skinReleased = !dlg.IsSkinSetUp();
        // After Letter or Tab the dialog still runs and has to be ended here. wxID_CANCEL keeps
        // this forced end apart from the wxID_OK of a closing key.
        if (dlg.IsModal()) {
            dlg.EndModal(wxID_CANCEL);
        }
    });
    EXPECT_EQ(closedAtKeyDown, key.m_bCloses);
    EXPECT_EQ(skinReleased, key.m_bCloses);
    EXPECT_EQ(result, key.m_bCloses ? wxID_OK : wxID_CANCEL);
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpDlgKeyTest, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.m_szName); });

class HelpDlgTest : public ::testing::Test {
  protected:
    void SetUp() override { KELVANE_REQUIRE_DISPLAY(); }
};

TEST_F(HelpDlgTest, CloseBoxEndsWithOkAndReleasesTheSkin) {
    CHelpDlg dlg;
    EXPECT_TRUE(dlg.IsSkinSetUp());
    const int result = RunModal(dlg, [&] {
        Settle();
        dlg.Close();
    });
    EXPECT_EQ(result, wxID_OK);
    // The dialog object is still alive, so it is the closing that released the skin and not the
    // destructor.
    EXPECT_FALSE(dlg.IsSkinSetUp());
}

TEST_F(HelpDlgTest, OkButtonHasTheFocusAndClosesTheDialog) {
    CHelpDlg dlg;
    bool okFocused = false;
    const int result = RunModal(dlg, [&] {
        Settle();
        // Taken before the click, which could itself move the focus to the button.
        okFocused = wxWindow::FindFocus() == dlg.GetOkButton();
        CSkinButton* ok = dlg.GetOkButton();
        test::MovePointer(*ok, wxPoint(ok->GetClientSize().x / 2, 3));
        wxUIActionSimulator simulator;
        simulator.MouseClick();
        Settle();
    });
    EXPECT_TRUE(okFocused);
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dlg.GetOkButton()->GetLabel(), wxString::FromUTF8("确 定"));
}

TEST_F(HelpDlgTest, ShowsTheNotesOnTheGradient) {
    CHelpDlg dlg;
    wxImage shown;
    RunModal(dlg, [&] {
        shown = CaptureClient(dlg);
        dlg.Close();
    });
    ASSERT_TRUE(shown.IsOk());
    EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8("帮助"));

    const wxSize size = dlg.GetClientSize();
    // The expected gradient is built at the client size, so both images share one coordinate
    // system and pixels compare directly.
    const wxImage background = StretchImage(LoadPictureImage(res::IDB_BACKGROUND), size);
    const int mid = size.x / 2;
    EXPECT_EQ(PixelHex(shown, mid, 0), "#2D8EF8");
    EXPECT_EQ(PixelHex(shown, mid, size.y - 1), "#78BBFB");
    EXPECT_EQ(PixelHex(shown, 2, size.y / 2), PixelHex(background, 2, size.y / 2));

    int labels = 0;
    for (wxWindow* child : dlg.GetChildren()) {
        auto* label = dynamic_cast<wxStaticText*>(child);
        if (label == nullptr) {
            continue;
        }
        ++labels;
        // Inside each label's box, at its bottom-right corner, where no text reaches: the
        // gradient shows through.
        const wxRect rect = label->GetRect();
        // GetRight() is the last column inside the box, so this is one pixel further in: a label
        // at x 10 with width 100 gives 109, then 108.
        const int x = rect.GetRight() - 1;
        const int y = rect.GetBottom() - 1;
        EXPECT_EQ(PixelHex(shown, x, y), PixelHex(background, x, y))
            << label->GetLabel().utf8_str();
    }
    // Without the count the loop would also pass if it found no label.
    EXPECT_EQ(labels, 8);
}

TEST_F(HelpDlgTest, SecondOpeningLooksLikeTheFirst) {
    wxImage first;
    wxImage second;
    for (wxImage* shown : {&first, &second}) {
        CHelpDlg dlg;
        RunModal(dlg, [&] {
            *shown = CaptureClient(dlg);
            dlg.Close();
        });
    }
    ASSERT_TRUE(first.IsOk());
    // Must hold before the memcmp, whose length comes from the first image alone.
    ASSERT_EQ(first.GetSize(), second.GetSize());
    EXPECT_EQ(0, std::memcmp(first.GetData(), second.GetData(),
                             static_cast<std::size_t>(first.GetWidth()) * first.GetHeight() * 3));
}

}  // namespace
}  // namespace kelvane

/*
 * Drives real CSkinButton windows with simulated mouse and keyboard input and checks their face,
 * capture, events and pixels. Most tests share a fixture that shows a host dialog with one button
 * and starts with the pointer parked elsewhere, since a pointer left over the button would begin
 * in hover. Input is followed by Settle, so that the program has handled it before the state is
 * read. Expected faces come from the same pictures, stretched to the button's size.
 */
#include "skin/skin_button.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <vector>

#include "res/pictures.h"
#include "skin/skin_pictures.h"
#include "skin/stretch_image.h"
#include "tests/skin/wx_test_env.h"

namespace kelvane {
namespace {

using test::CaptureClient;
using test::MovePointer;
using test::PixelHex;
using test::Settle;

constexpr int kButtonId = 311;
// With the size below, the button covers x 20 to 84 and y 20 to 49 of the host, so the point (200,
// 150) used by the tests lies outside it.
const wxPoint kButtonPos(20, 20);
const wxSize kButtonSize(65, 30);  // 37 x 14 dialog units in the dialog font

// A modeless window with one skin button, the pointer parked away from both.
class SkinButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KELVANE_REQUIRE_DISPLAY();
        m_host = test::MakeHostDialog(wxPoint(100, 100), wxSize(300, 200));
        // The parent window owns its children and destroys them, so m_button is a plain pointer
        // that is valid while m_host lives.
        m_button = new CSkinButton(m_host.get(), kButtonId, "Count", kButtonPos, kButtonSize);
        // A second child, so that the dialog does not stretch its only child over itself.
        new wxStaticText(m_host.get(), wxID_ANY, "label", wxPoint(20, 120));
        m_host->Show();
        ParkPointer();
    }

    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp was skipped, so the display is checked again
        // before the pointer is touched.
        if (test::HasDisplay()) {
            ParkPointer();
        }
    }

    static void ParkPointer() {
        wxUIActionSimulator simulator;
        // Screen coordinates, well outside the host, which starts at (100, 100) and is 300 by 200.
        simulator.MouseMove(1200, 1000);
        Settle();
    }

    // Centred across but only 4 pixels below the top edge: 20 + 32 and 20 + 4 give (52, 24) in the
    // host's coordinates.
    wxPoint ButtonMiddle() const { return kButtonPos + wxSize(kButtonSize.x / 2, 4); }

    // The face's own pixel where the caption does not reach, as the button must show it.
    std::string FacePixel(int faceId) const {
        // Stretched to exactly the button's size, so that (10, 4) here and in ShownPixel name the
        // same spot of the face.
        const wxImage face = StretchImage(LoadPictureImage(faceId), kButtonSize);
        return PixelHex(face, 10, 4);
    }
    std::string ShownPixel() const { return PixelHex(CaptureClient(*m_button), 10, 4); }

    test::HostDialog m_host;
    CSkinButton* m_button = nullptr;
};

TEST_F(SkinButtonTest, FreshButtonShowsNormalFaceStretchedWithItsFrame) {
    EXPECT_EQ(m_button->GetFace(), SkinButtonState::kNormal);
    const wxImage shown = CaptureClient(*m_button);
    EXPECT_EQ(PixelHex(shown, 10, 4), FacePixel(res::IDB_FACE_NORMAL));
    // Two opposite corners and the middles of the top and left edges: the black frame has to
    // survive the stretching on all four sides.
    EXPECT_EQ(PixelHex(shown, 0, 0), "#000000");
    EXPECT_EQ(PixelHex(shown, kButtonSize.x - 1, kButtonSize.y - 1), "#000000");
    EXPECT_EQ(PixelHex(shown, kButtonSize.x / 2, 0), "#000000");
    EXPECT_EQ(PixelHex(shown, 0, kButtonSize.y / 2), "#000000");
}

TEST_F(SkinButtonTest, CaptionIsCentred) {
    const wxImage shown = CaptureClient(*m_button);
    // The caption's ink: pixels much darker than the face, inside the frame.
    int left = kButtonSize.x, right = -1, top = kButtonSize.y, bottom = -1;
    // The bounding box starts inside out, so the first dark pixel sets all four sides. The loops
    // leave out the outermost ring, where the black frame would count as ink.
    for (int y = 1; y < kButtonSize.y - 1; ++y) {
        for (int x = 1; x < kButtonSize.x - 1; ++x) {
            if (shown.GetRed(x, y) + shown.GetGreen(x, y) + shown.GetBlue(x, y) < 300) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // With no ink found, right is still -1 and left still 65, and the margins below would mean
    // nothing.
    ASSERT_GE(right, left) << "no caption drawn";
    // Compares the left margin with the right one. Ink from x 15 to 47 leaves 15 and 64 - 47 = 17,
    // a difference of 2, which just passes.
    EXPECT_LE(std::abs(left - (kButtonSize.x - 1 - right)), 2);
    EXPECT_LE(std::abs(top - (kButtonSize.y - 1 - bottom)), 4);
}

TEST_F(SkinButtonTest, HoverFaceWhileThePointerIsOverIt) {
    MovePointer(*m_host, ButtonMiddle());
    EXPECT_EQ(m_button->GetFace(), SkinButtonState::kHover);
    // The button's own record of the capture and the one wxWidgets keeps have to agree, so both
    // are asked.
    EXPECT_TRUE(m_button->HoldsHoverCapture());
    EXPECT_TRUE(m_button->HasCapture());
    EXPECT_EQ(ShownPixel(), FacePixel(res::IDB_FACE_HOVER));

    // Moves on to (53, 26), still inside: a further move must not drop the hover face.
    MovePointer(*m_host, ButtonMiddle() + wxSize(1, 2));
    EXPECT_EQ(m_button->GetFace(), SkinButtonState::kHover);

    // Onto the dialog: the capture shows the button the first move outside.
    MovePointer(*m_host, wxPoint(200, 150));
    EXPECT_EQ(m_button->GetFace(), SkinButtonState::kNormal);
    EXPECT_FALSE(m_button->HoldsHoverCapture());
    EXPECT_FALSE(m_button->HasCapture());
    EXPECT_EQ(ShownPixel(), FacePixel(res::IDB_FACE_NORMAL));
}

TEST_F(SkinButtonTest, LeavingOntoAnotherWindowGivesNormalFace) {
    // Starts at x 500, clear of the host that ends before x 400, so the pointer goes to a
    // different top-level window and not to another part of the host.
    test::HostDialog other = test::MakeHostDialog(wxPoint(500, 100), wxSize(200, 200));
    other->Show();
    Settle();
    MovePointer(*m_host, ButtonMiddle());
    // Without hover first, the checks below would pass even if leaving did nothing.
    ASSERT_EQ(m_button->GetFace(), SkinButtonState::kHover);
    MovePointer(*other, wxPoint(50, 50));
    EXPECT_EQ(m_button->GetFace(), SkinButtonState::kNormal);
    EXPECT_FALSE(m_button->HasCapture());
}

TEST_F(SkinButtonTest, ClickSendsButtonEventWithItsId) {
    int clicks = 0;
    // Command events travel up from the button to its parent, so binding on the dialog is enough
    // to see the click.
    m_host->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        EXPECT_EQ(event.GetId(), kButtonId);
        ++clicks;
    });
    MovePointer(*m_host, ButtonMiddle());
    wxUIActionSimulator simulator;
    simulator.MouseClick();
    Settle();
    EXPECT_EQ(clicks, 1);
    // Still over it: hover face, and the capture taken again after the press.
    EXPECT_EQ(m_button->GetFace(), SkinButtonState::kHover);
    EXPECT_TRUE(m_button->HasCapture());
}

// The pointer jumps from the button that holds the mouse to another and clicks there before
// the program has seen the jump: the press reaches the first button, which hands it on.
TEST_F(SkinButtonTest, AClickRightAfterAJumpReachesTheWindowUnderThePointer) {
    constexpr int kOtherId = 312;
    const wxPoint otherPos(150, 20);
    auto* other = new CSkinButton(m_host.get(), kOtherId, "Other", otherPos, kButtonSize);
    Settle();
    std::vector<int> clicked;
    m_host->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) { clicked.push_back(event.GetId()); });
    // This first click sets the scene: the button takes the capture again after it, so the next
    // press arrives there although the pointer is elsewhere.
    MovePointer(*m_host, ButtonMiddle());
    wxUIActionSimulator simulator;
    simulator.MouseClick();
    Settle();
    ASSERT_TRUE(m_button->HasCapture());

    // The jump needs screen coordinates, hence the conversion. The target is (160, 30) in the
    // host, inside the second button.
    test::JumpAndClick(m_host->ClientToScreen(otherPos + wxPoint(10, 10)));
    // Comparing the whole list checks the order as well, and that neither button was clicked
    // twice.
    EXPECT_EQ(clicked, (std::vector<int>{kButtonId, kOtherId}));
    EXPECT_EQ(m_button->GetFace(), SkinButtonState::kNormal);
    EXPECT_FALSE(m_button->HasCapture());
    EXPECT_EQ(other->GetFace(), SkinButtonState::kHover);
}

// A native control knows nothing of a wx event: the press must come to it as the toolkit's
// own, or the combo box stays shut.
TEST_F(SkinButtonTest, AClickRightAfterAJumpOpensTheComboBoxUnderThePointer) {
    const wxPoint choicePos(150, 20);
    const wxString items[] = {"C/C++", "JAVA", "Basic"};
    auto* choice = new wxChoice(m_host.get(), wxID_ANY, choicePos, wxDefaultSize, 3, items);
    // A known selection, so that the last check can tell that closing the list with Escape chose
    // nothing.
    choice->SetSelection(0);
    Settle();
    MovePointer(*m_host, ButtonMiddle());
    wxUIActionSimulator simulator;
    simulator.MouseClick();
    Settle();
    ASSERT_TRUE(m_button->HasCapture());
    // Other popups may already be shown, so the test compares with this number instead of
    // expecting zero.
    const int popupsBefore = test::CountShownPopups();

    test::JumpAndClick(m_host->ClientToScreen(choicePos + wxPoint(10, 10)));
    EXPECT_FALSE(m_button->HasCapture());
    EXPECT_GT(test::CountShownPopups(), popupsBefore);  // the list, in one or more windows
    simulator.Char(WXK_ESCAPE);
    Settle();
    EXPECT_EQ(test::CountShownPopups(), popupsBefore);
    EXPECT_EQ(choice->GetSelection(), 0);
}

TEST_F(SkinButtonTest, PressReleasedOutsideIsNoClick) {
    int clicks = 0;
    m_host->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    MovePointer(*m_host, ButtonMiddle());
    wxUIActionSimulator simulator;
    simulator.MouseDown();
    // Lets the button handle the press by itself before the pointer leaves; otherwise press, move
    // and release could be handled together.
    Settle();
    MovePointer(*m_host, wxPoint(200, 150));
    simulator.MouseUp();
    Settle();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(m_button->GetFace(), SkinButtonState::kNormal);
    EXPECT_FALSE(m_button->HasCapture());
}

TEST_F(SkinButtonTest, ClickThatRunsModalDialogKeepsHoverUntilItEnds) {
    SkinButtonState::Face faceWhileOpen = SkinButtonState::kNormal;
    // The handler runs inside the button's own treatment of the click, so the button cannot finish
    // its button-up work until the modal loop has ended. By then the pointer is away, and the face
    // has to go from hover to normal without a further move.
    m_host->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        wxDialog modal(m_host.get(), wxID_ANY, "modal", wxDefaultPosition, wxSize(150, 100));
        // Moved clear of the host, so that the dialog does not cover the button and the pointer
        // ends up outside it.
        modal.Move(500, 400);
        test::RunModal(modal, [&] {
            Settle();
            faceWhileOpen = m_button->GetFace();
            // The user moves away from the button before the dialog closes.
            MovePointer(modal, wxPoint(20, 20));
            modal.EndModal(wxID_OK);
        });
    });
    MovePointer(*m_host, ButtonMiddle());
    wxUIActionSimulator simulator;
    simulator.MouseClick();
    Settle();
    // The variable starts as kNormal, so this also proves that the handler ran and looked at the
    // button.
    EXPECT_EQ(faceWhileOpen, SkinButtonState::kHover);
    EXPECT_EQ(m_button->GetFace(), SkinButtonState::kNormal);
    EXPECT_FALSE(m_button->HoldsHoverCapture());
    EXPECT_FALSE(m_button->HasCapture());
    EXPECT_EQ(ShownPixel(), FacePixel(res::IDB_FACE_NORMAL));
}

TEST_F(SkinButtonTest, SpaceClicksOnReleaseWhenFocused) {
    int clicks = 0;
    m_host->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    m_button->SetFocus();
    Settle();
    ASSERT_TRUE(m_button->HasFocus());
    wxUIActionSimulator simulator;
    simulator.KeyDown(WXK_SPACE);
    Settle();
    // Key down alone must not click; the event comes with the release.
    EXPECT_EQ(clicks, 0);
    simulator.KeyUp(WXK_SPACE);
    Settle();
    EXPECT_EQ(clicks, 1);
}

TEST_F(SkinButtonTest, DisabledButtonShowsDisabledFaceThenNormalAgain) {
    MovePointer(*m_host, ButtonMiddle());
    m_button->Disable();
    m_button->Refresh();
    // The pixel is read before GetFace because the state takes on the disabled face, and gives up
    // the capture, when it is drawn with the disabled flag.
    EXPECT_EQ(ShownPixel(), FacePixel(res::IDB_FACE_DISABLED));
    EXPECT_EQ(m_button->GetFace(), SkinButtonState::kDisabled);
    EXPECT_FALSE(m_button->HasCapture());

    m_button->Enable();
    m_button->Refresh();
    // The pointer has not moved and is still over the button, yet the first draw after enabling
    // shows the normal face; hover needs a new move.
    EXPECT_EQ(ShownPixel(), FacePixel(res::IDB_FACE_NORMAL));
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

// The focus mark: every other pixel of a rectangle three pixels inside the frame, in black.
struct FocusMarkCase {
    const char* m_name;
    bool m_bByKeyboard;  // Tab, else a click
    bool m_bMarked;
};

// Does not use the fixture above, since it needs two buttons; the test body therefore checks for
// the display and builds its own host.
class SkinButtonFocusTest : public ::testing::TestWithParam<FocusMarkCase> {};

TEST_P(SkinButtonFocusTest, ShowsTheMarkOnlyWhenTheKeyboardBroughtTheFocus) {
    KELVANE_REQUIRE_DISPLAY();
    const FocusMarkCase& row = GetParam();
    test::HostDialog host = test::MakeHostDialog(wxPoint(100, 100), wxSize(300, 200));
    // Created before the second button, which also sets the tab order: one Tab from here leads to
    // the second.
    auto* first = new CSkinButton(host.get(), 311, "One", wxPoint(20, 20), wxSize(65, 30));
    auto* second = new CSkinButton(host.get(), 312, "Two", wxPoint(120, 20), wxSize(65, 30));
    host->Show();
    first->SetFocus();
    Settle();
    // Simulated keys go to the active window, so the host has to be active before Tab is sent.
    test::ActivateWindow(*host);
    wxUIActionSimulator input;
    if (row.m_bByKeyboard) {
        input.Char(WXK_TAB);
    } else {
        MovePointer(*second, wxPoint(30, 15));
        input.MouseClick();
    }
    Settle();
    // Both ways must really have moved the focus; otherwise a missing mark after the click would
    // prove nothing.
    ASSERT_TRUE(second->HasFocus());
    // Takes the pointer off the button, so the capture below is made without hover in either case.
    MovePointer(*host, wxPoint(250, 180));
    const wxImage shown = CaptureClient(*second);
    const std::string face = PixelHex(shown, 10, 4);
    EXPECT_EQ(second->ShowsFocusMark(), row.m_bMarked);
    EXPECT_FALSE(first->ShowsFocusMark());
    // Samples from the top, left and right sides of the mark. The right side is at 64 - 3 = 61. On
    // each of these dots x + y is even, as in 3 + 25 or 61 + 5, while the gap checked below, (4,
    // 3), has an odd sum.
    for (const wxPoint dot : {wxPoint(3, 3), wxPoint(5, 3), wxPoint(3, 25), wxPoint(61, 5)}) {
        // Compares two booleans, so one line serves both rows: black is required after Tab and
        // forbidden after a click.
        EXPECT_EQ(PixelHex(shown, dot.x, dot.y) == "#000000", row.m_bMarked)
            << dot.x << "," << dot.y;
    }
    EXPECT_NE(PixelHex(shown, 4, 3), "#000000") << "a dotted line, not a solid one";
    if (row.m_bMarked) {
        // Gone with the focus.
        first->SetFocus();
        Settle();
        EXPECT_FALSE(second->ShowsFocusMark());
        EXPECT_NE(PixelHex(CaptureClient(*second), 3, 3), "#000000");
    }
}

// The lambda turns m_name into the test's name suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ways, SkinButtonFocusTest,
                         ::testing::Values(FocusMarkCase{"Tab", true, true},
                                           FocusMarkCase{"Click", false, false}),
                         [](const auto& info) { return std::string(info.param.m_name); });

}  // namespace
}  // namespace kelvane

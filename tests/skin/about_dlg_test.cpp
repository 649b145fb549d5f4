/*
 * Opens the about box on a display, drives it with simulated pointer and key events, and checks
 * what it opened, showed and returned. Tests that need the box open hand RunModal a callback,
 * which has to end the dialog itself; what it stores is judged after RunModal returns. Links go to
 * a RecordingOpener, so a click leaves a string to compare and launches nothing. Positions are
 * taken from the dialog's own controls, not from fixed coordinates, so they follow the layout.
 */
#include "skin/about_dlg.h"

#include <gtest/gtest.h>
#include <wx/statbmp.h>
#include <wx/uiaction.h>

#include <ostream>
#include <string>
#include <vector>

#include "res/pictures.h"
#include "skin/dialog_ids.h"
#include "skin/skin_button.h"
#include "skin/skin_pictures.h"
#include "skin/stretch_image.h"
#include "tests/skin/wx_test_env.h"

namespace kelvane {
namespace {

using test::CaptureClient;
using test::MovePointer;
using test::PixelHex;
using test::RunModal;
using test::Settle;

// Both kinds of opening go into one list in the order they happen, as UTF-8. Comparing the whole
// list therefore also catches a target opened twice or in the wrong order.
class RecordingOpener : public LinkOpener {
  public:
    void Open(const wxString& target) override { m_targets.push_back(target.utf8_string()); }
    void OpenFile(const wxString& path) override { m_targets.push_back(path.utf8_string()); }
    std::vector<std::string> m_targets;
};

// The rectangle is relative to the dialog's client area, as ClickAt and HitTestLink expect. The id
// must belong to a window of the dialog, since the result of FindWindow is used unchecked.
wxRect ControlRect(const wxDialog& dlg, int id) {
    return dlg.FindWindow(id)->GetRect();
}

// A left click at a point of the dialog's client area, through the X server.
void ClickAt(const wxDialog& dlg, const wxPoint& point) {
    // MouseClick presses wherever the pointer is, so the pointer has to be moved first.
    MovePointer(dlg, point);
    wxUIActionSimulator simulator;
    simulator.MouseClick();
    Settle();
}

class AboutDlgTest : public ::testing::Test {
  protected:
    void SetUp() override { KELVANE_REQUIRE_DISPLAY(); }
    // The dialog gets a pointer to the opener. As a fixture member it outlives the dialogs, which
    // are locals of the test bodies.
    RecordingOpener m_opener;
};

struct Link {
    const char* m_szName;
    int m_nId;
    const char* m_szTarget;
};

const Link kLinks[] = {
    {"HomePage", IDC_HOMEPAGE_LINK, "http://www.kelvane.example"},
    {"SupportMail", IDC_SUPPORT_MAIL_LINK, "mailto:support@kelvane.example?subject=Kelvane 用户"},
    {"SalesMail", IDC_SALES_MAIL_LINK, "mailto:sales@kelvane.example?subject=Kelvane 用户"},
};

TEST_F(AboutDlgTest, EachLinkOpensItsTarget) {
    for (const Link& link : kLinks) {
        SCOPED_TRACE(link.m_szName);
        // The opener is shared by all rounds, while each round has a dialog of its own.
        m_opener.m_targets.clear();
        CAboutDlg dlg(nullptr, &m_opener);
        RunModal(dlg, [&] {
            Settle();
            const wxRect rect = ControlRect(dlg, link.m_nId);
            // Three pixels in from the left at half height lies on the control itself, clear of
            // the two rows below it that only show the hand.
            ClickAt(dlg, wxPoint(rect.x + 3, rect.y + rect.height / 2));
            dlg.Close();
        });
        EXPECT_EQ(m_opener.m_targets, std::vector<std::string>{link.m_szTarget});
    }
}

// The target has to be made from the label at the time of the click, not kept from construction. A
// mail link puts "mailto:" before its label and the subject after it; the home page link uses its
// label as it is.
TEST_F(AboutDlgTest, ChangedLinkTextChangesTheTarget) {
    CAboutDlg dlg(nullptr, &m_opener);
    RunModal(dlg, [&] {
        Settle();
        dlg.FindWindow(IDC_SUPPORT_MAIL_LINK)->SetLabel("help@other.example");
        dlg.FindWindow(IDC_HOMEPAGE_LINK)->SetLabel("https://other.example/kelvane");
        for (const int id : {IDC_SUPPORT_MAIL_LINK, IDC_HOMEPAGE_LINK}) {
            // Read after the labels have changed, so that the click goes by the control's present
            // rectangle.
            const wxRect rect = ControlRect(dlg, id);
            ClickAt(dlg, wxPoint(rect.x + 3, rect.y + rect.height / 2));
        }
        dlg.Close();
    });
    const std::vector<std::string> expected = {
        "mailto:help@other.example?subject=Kelvane 用户",
        "https://other.example/kelvane",
    };
    EXPECT_EQ(m_opener.m_targets, expected);
}

TEST_F(AboutDlgTest, ClickBelowALinkOpensNothing) {
    CAboutDlg dlg(nullptr, &m_opener);
    RunModal(dlg, [&] {
        Settle();
        // In the hand cursor's area, but not on the control. Far apart, so that the second
        // click is not taken for the end of a double click.
        const wxRect home = ControlRect(dlg, IDC_HOMEPAGE_LINK);
        ClickAt(dlg, wxPoint(home.x + 3, home.y + home.height));
        const wxRect sales = ControlRect(dlg, IDC_SALES_MAIL_LINK);
        // GetRight() is the last column inside the control, and y + height + 1 is the second row
        // below it: the bottom right corner of the hand's area. The click before used the first
        // row below.
        ClickAt(dlg, wxPoint(sales.GetRight(), sales.y + sales.height + 1));
        dlg.Close();
    });
    EXPECT_TRUE(m_opener.m_targets.empty());
}

// A point relative to a link control's rectangle; right and bottom are exclusive edges.
struct Spot {
    const char* m_szName;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    wxPoint (*m_at)(const wxRect& control);
    bool m_bHand;
};

// One more than wxRect::GetRight(), which gives the last column inside the rectangle. Bottom
// differs from GetBottom() in the same way.
int Right(const wxRect& r) {
    return r.x + r.width;
}
int Bottom(const wxRect& r) {
    return r.y + r.height;
}

// For a control at (10, 20) of 80 by 14, Right is 90 and Bottom is 34. Rows 34 and 35 still show
// the hand, row 36 holds the underline and does not, and column 90 is already outside.
const Spot kSpots[] = {
    {"TopLeft", [](const wxRect& r) { return r.GetTopLeft(); }, true},
    {"BottomRight", [](const wxRect& r) { return wxPoint(Right(r) - 1, Bottom(r) - 1); }, true},
    {"FirstRowBelow", [](const wxRect& r) { return wxPoint(r.x, Bottom(r)); }, true},
    {"SecondRowBelow", [](const wxRect& r) { return wxPoint(Right(r) - 1, Bottom(r) + 1); }, true},
    {"UnderlineRow", [](const wxRect& r) { return wxPoint(r.x, Bottom(r) + 2); }, false},
    {"RightEdge", [](const wxRect& r) { return wxPoint(Right(r), r.y); }, false},
    {"LeftOfControl", [](const wxRect& r) { return wxPoint(r.x - 1, r.y); }, false},
    {"AboveControl", [](const wxRect& r) { return wxPoint(r.x, r.y - 1); }, false},
};

TEST_F(AboutDlgTest, HandCursorAreaIsEachLinkAndTheTwoRowsBelow) {
    CAboutDlg dlg(nullptr, &m_opener);
    // The order must match the dialog's own link indexes, since GetLinkRect and HitTestLink are
    // checked against the position in this array.
    const int ids[] = {IDC_HOMEPAGE_LINK, IDC_SUPPORT_MAIL_LINK, IDC_SALES_MAIL_LINK};
    for (int index = 0; index < 3; ++index) {
        const wxRect control = ControlRect(dlg, ids[index]);
        const wxRect area = dlg.GetLinkRect(index);
        EXPECT_EQ(area, wxRect(control.x, control.y, control.width, control.height + 2));
        for (const Spot& spot : kSpots) {
            SCOPED_TRACE(std::string(spot.m_szName) + " of link " + std::to_string(index));
            // A miss must give -1, not merely another index, so a spot just outside one link may
            // not fall into the area of the next.
            EXPECT_EQ(dlg.HitTestLink(spot.m_at(control)), spot.m_bHand ? index : -1);
        }
    }
}

// Cursor 210 as the X server shows it.
const test::ShownCursor kHand{wxSize(32, 32), wxPoint(12, 1)};

TEST_F(AboutDlgTest, PointerOverALinkGetsTheHandCursor) {
    CAboutDlg dlg(nullptr, &m_opener);
    // Each flag starts as the opposite of what is expected, so a callback that never ran could not
    // pass.
    bool handOnLink = false;
    bool handBelow = false;
    bool handOnUnderline = true;
    RunModal(dlg, [&] {
        Settle();
        const wxRect rect = ControlRect(dlg, IDC_HOMEPAGE_LINK);
        auto handAt = [&](const wxPoint& point) {
            MovePointer(dlg, point);
            return test::ReadShownCursor() == kHand;
        };
        handOnLink = handAt(wxPoint(rect.x + 2, rect.y + 2));
        handBelow = handAt(wxPoint(rect.x + 2, rect.y + rect.height + 1));
        handOnUnderline = handAt(wxPoint(rect.x + 2, rect.y + rect.height + 2));
        dlg.Close();
    });
    EXPECT_TRUE(handOnLink);
    EXPECT_TRUE(handBelow);
    EXPECT_FALSE(handOnUnderline);
}

// The order of the stops is part of the test: each one checks that the cursor changes from what
// the stop before it left, including the step from a link straight onto the OK button.
TEST_F(AboutDlgTest, TheHandLeavesWithThePointer) {
    CAboutDlg dlg(nullptr, &m_opener);
    std::vector<std::pair<std::string, bool>> seen;
    RunModal(dlg, [&] {
        Settle();
        const wxRect link = ControlRect(dlg, IDC_SUPPORT_MAIL_LINK);
        const wxRect ok = dlg.GetOkButton()->GetRect();
        const std::pair<const char*, wxPoint> path[] = {
            {"Background", wxPoint(4, 4)},
            {"Link", wxPoint(link.x + 3, link.y + 2)},
            {"BackgroundAfterTheLink", wxPoint(link.x - 6, link.y + 2)},
            {"OtherLink", dlg.GetLinkRect(0).GetTopLeft() + wxPoint(2, 2)},
            {"OkButtonAfterALink", ok.GetTopLeft() + wxPoint(4, 4)},
            {"BackgroundAfterTheButton", wxPoint(4, dlg.GetClientSize().y - 4)},
        };
        for (const auto& [name, point] : path) {
            MovePointer(dlg, point);
            seen.emplace_back(name, test::ReadShownCursor() == kHand);
        }
        dlg.Close();
    });
    const std::vector<std::pair<std::string, bool>> expected = {
        {"Background", false},
        {"Link", true},
        {"BackgroundAfterTheLink", false},
        {"OtherLink", true},
        {"OkButtonAfterALink", false},
        {"BackgroundAfterTheButton", false},
    };
    EXPECT_EQ(seen, expected);
}

struct Key {
    const char* m_szName;
    int m_nKeyCode;
    bool m_bClosesAtDown;
    // Whether the dialog is closed once the key is up again, so it is also true for keys that
    // closed it at the press.
    bool m_bClosesAtUp;  // with the OK button focused
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Key.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const Key& value, std::ostream* os) {
    *os << value.m_szName;
}

// Space tells the two moments apart: the focused button acts at the release, so the dialog is
// still open after the press.
const Key kKeys[] = {
    {"Escape", WXK_ESCAPE, true, true},
    {"Enter", WXK_RETURN, true, true},
    {"SpaceReachesTheOkButton", WXK_SPACE, false, true},
    {"Letter", 'A', false, false},
};

class AboutDlgKeyTest : public ::testing::TestWithParam<Key> {
  protected:
    void SetUp() override { KELVANE_REQUIRE_DISPLAY(); }
};

TEST_P(AboutDlgKeyTest, ClosesForItsKeys) {
    const Key& key = GetParam();
    RecordingOpener opener;
    CAboutDlg dlg(nullptr, &opener);
    bool okFocused = false;
    bool closedAtDown = false;
    bool closedAtUp = false;
    const int result = RunModal(dlg, [&] {
        // Simulated keys go to the window that has the focus, so the dialog must be active before
        // the first one.
        test::ActivateWindow(dlg);
        okFocused = wxWindow::FindFocus() == dlg.GetOkButton();
        wxUIActionSimulator simulator;
        simulator.KeyDown(key.m_nKeyCode);
        Settle();
        closedAtDown = !dlg.IsModal();
        // Sent even if the press has closed the dialog, so that the key does not stay down for the
        // next test.
        simulator.KeyUp(key.m_nKeyCode);
        Settle();
        closedAtUp = !dlg.IsModal();
        // A letter leaves the dialog open, and the modal run has to be ended from here.
        // wxID_CANCEL keeps this apart from the dialog's own ending, which gives wxID_OK.
        if (dlg.IsModal()) {
            dlg.EndModal(wxID_CANCEL);
        }
    });
    EXPECT_TRUE(okFocused);
    EXPECT_EQ(closedAtDown, key.m_bClosesAtDown);
    EXPECT_EQ(closedAtUp, key.m_bClosesAtUp);
    EXPECT_EQ(result, key.m_bClosesAtUp ? wxID_OK : wxID_CANCEL);
    // The skin is gone once the dialog has closed itself. EndModal called from the test goes past
    // that closing code, so after the letter the skin is still set up.
    EXPECT_EQ(dlg.IsSkinSetUp(), !key.m_bClosesAtUp);
    EXPECT_TRUE(opener.m_targets.empty());
}

// The names become part of the test names, where GoogleTest takes no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Keys, AboutDlgKeyTest, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.m_szName); });

// The version line comes from the project's version: major and minor only, in the box's words.
TEST_F(AboutDlgTest, VersionLineShowsMajorAndMinor) {
    CAboutDlg dlg(nullptr, &m_opener);
    std::vector<std::string> versionLines;
    for (const wxWindow* child : dlg.GetChildren()) {
        const std::string label = child->GetLabel().utf8_string();
        if (label.starts_with("Kelvane: Version")) {
            versionLines.push_back(label);
        }
    }
    // Comparing the whole list proves that there is exactly one such line and that nothing, such
    // as a patch number, follows "1.0".
    EXPECT_EQ(versionLines, std::vector<std::string>{"Kelvane: Version 1.0"});
}

TEST_F(AboutDlgTest, CloseBoxEndsWithOk) {
    CAboutDlg dlg(nullptr, &m_opener);
    const int result = RunModal(dlg, [&] {
        Settle();
        dlg.Close();
    });
    // wxWidgets by itself answers a dialog's close event with wxID_CANCEL, so wxID_OK must come
    // from the dialog's own handling.
    EXPECT_EQ(result, wxID_OK);
    EXPECT_FALSE(dlg.IsSkinSetUp());
}

TEST_F(AboutDlgTest, CentredOverItsParent) {
    test::HostDialog parent = test::MakeHostDialog(wxPoint(40, 60), wxSize(600, 500));
    parent->Show();
    Settle();
    CAboutDlg dlg(parent.get(), &m_opener);
    wxPoint dlgCentre;
    RunModal(dlg, [&] {
        Settle();
        // Taken while the dialog is still open, and in screen coordinates so that it can be
        // compared with the parent's centre.
        dlgCentre = dlg.ClientToScreen(wxPoint(0, 0)) + dlg.GetClientSize() / 2;
        dlg.Close();
    });
    const wxPoint parentCentre =
        parent->ClientToScreen(wxPoint(0, 0)) + parent->GetClientSize() / 2;
    // One pixel of slack, because halving an odd size drops a half: 301 / 2 is 150.
    EXPECT_LE(std::abs(dlgCentre.x - parentCentre.x), 1);
    EXPECT_LE(std::abs(dlgCentre.y - parentCentre.y), 1);
}

TEST_F(AboutDlgTest, ShowsPictureLinksAndUnderlinesOnTheGradient) {
    CAboutDlg dlg(nullptr, &m_opener);
    wxImage shown;
    RunModal(dlg, [&] {
        shown = CaptureClient(dlg);
        dlg.Close();
    });
    ASSERT_TRUE(shown.IsOk());
    EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8("关于Kelvane"));
    const wxSize size = dlg.GetClientSize();
    // The expected background at the dialog's size, for comparing pixels where nothing may be
    // drawn. The two fixed colours below check the gradient's ends without relying on
    // StretchImage.
    const wxImage background = StretchImage(LoadPictureImage(res::IDB_BACKGROUND), size);
    EXPECT_EQ(PixelHex(shown, size.x / 2, 0), "#2D8EF8");
    EXPECT_EQ(PixelHex(shown, size.x / 2, size.y - 1), "#78BBFB");

    // The picture at its own size, every pixel.
    const wxImage keypad = LoadPictureImage(res::IDB_ABOUT);
    wxRect pictureRect;
    for (wxWindow* child : dlg.GetChildren()) {
        if (dynamic_cast<wxStaticBitmap*>(child) != nullptr) {
            pictureRect = child->GetRect();
        }
    }
    // If no picture was found the rectangle is still empty and the test stops here, before the
    // pixel loop.
    ASSERT_EQ(pictureRect.GetSize(), keypad.GetSize());
    for (int y = 0; y < keypad.GetHeight(); ++y) {
        for (int x = 0; x < keypad.GetWidth(); ++x) {
            // ASSERT stops at the first wrong pixel; EXPECT would report every one of them.
            ASSERT_EQ(PixelHex(shown, pictureRect.x + x, pictureRect.y + y), PixelHex(keypad, x, y))
                << x << ", " << y;
        }
    }

    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const wxRect area = dlg.GetLinkRect(index);
        // The area already includes the two rows below the control, so this is the underline's
        // row. A control at y 20 with height 14 has an area 16 high and its line in row 36.
        const int row = area.y + area.height;
        // The line: from the left edge to two pixels short of the exclusive right edge.
        EXPECT_EQ(PixelHex(shown, area.x, row), "#0000FF");
        EXPECT_EQ(PixelHex(shown, area.x + area.width - 2, row), "#0000FF");
        EXPECT_EQ(PixelHex(shown, area.x + area.width - 1, row),
                  PixelHex(background, area.x + area.width - 1, row));
        // The background must show again one row down: the line is a single pixel thick.
        EXPECT_EQ(PixelHex(shown, area.x, row + 1), PixelHex(background, area.x, row + 1));
        // Blue text.
        int blue = 0;
        // The two rows below the control are left out, so only the text itself is counted.
        for (int y = area.y; y < area.y + area.height - 2; ++y) {
            for (int x = area.x; x < area.x + area.width; ++x) {
                // The limits are loose because smoothed letter edges mix with the background. The
                // gradient's top colour #2D8EF8 has blue 248 and red 45, so there it is the green
                // limit that keeps it out, with 142 against 100.
                blue += shown.GetBlue(x, y) > 180 && shown.GetRed(x, y) < 100 &&
                        shown.GetGreen(x, y) < 100;
            }
        }
        EXPECT_GT(blue, 20);
    }
}

}  // namespace
}  // namespace kelvane

#include "skin/about_dlg.h"

#include <wx/dcclient.h>
#include <wx/utils.h>

#include <array>

#include "res/pictures.h"
#include "res/string_table.h"
#include "res/version.h"
#include "skin/dialog_ids.h"
#include "skin/skin_button.h"
#include "skin/skin_pictures.h"
#include "skin/utf8_text.h"

namespace kelvane {
namespace {

using enum ControlKind;

// Template order; every label is a single line centred vertically.
constexpr std::array kAboutControls{
    TemplateControl{-1, Picture, "", 12, 10, 20, 20, res::IDB_ABOUT},
    TemplateControl{-1, Label, "Kelvane: Version " KELVANE_VERSION_SHORT, 36, 11, 97, 8},
    TemplateControl{-1, Label, "© 2026 Kelvane 版权所有", 36, 24, 106, 8},
    TemplateControl{-1, Label, "主页：", 36, 37, 25, 8},
    TemplateControl{-1, Label, "Email：", 36, 50, 25, 8},
    TemplateControl{IDC_HOMEPAGE_LINK, Link, "http://www.kelvane.example", 66, 37, 98, 8},
    TemplateControl{IDC_SUPPORT_MAIL_LINK, Link, "support@kelvane.example", 66, 50, 85, 8},
    TemplateControl{IDC_SALES_MAIL_LINK, Link, "sales@kelvane.example", 66, 63, 73, 8},
    TemplateControl{IDC_OK, Button, "确 定", 70, 78, 38, 14},
};

constexpr DialogTemplate kAboutTemplate{IDD_ABOUT_DIALOG, "关于Kelvane", 178, 99, kAboutControls};

constexpr int kLinkIds[] = {IDC_HOMEPAGE_LINK, IDC_SUPPORT_MAIL_LINK, IDC_SALES_MAIL_LINK};

}  // namespace

wxBEGIN_EVENT_TABLE(CAboutDlg, CSkinnedDialog)
    EVT_PAINT(CAboutDlg::OnPaint)
    EVT_SET_CURSOR(CAboutDlg::OnSetCursor)
    EVT_BUTTON(IDC_HOMEPAGE_LINK, CAboutDlg::OnHomePageLink)
    EVT_BUTTON(IDC_SUPPORT_MAIL_LINK, CAboutDlg::OnSupportMailLink)
    EVT_BUTTON(IDC_SALES_MAIL_LINK, CAboutDlg::OnSalesMailLink)
    EVT_BUTTON(IDC_OK, CAboutDlg::OnOkButton)
    EVT_CHAR_HOOK(CAboutDlg::OnCharHook)
wxEND_EVENT_TABLE()

CAboutDlg::CAboutDlg(wxWindow* parent, LinkOpener* opener)
    : CSkinnedDialog(parent, kAboutTemplate, 0, wxID_OK),
      m_pOpener(opener != nullptr ? opener : &m_desktopOpener) {
    CreateControls();
    m_btnOK = FindControl<CSkinButton>(IDC_OK);
    // A window of its own that would otherwise show whatever cursor the box last had.
    m_btnOK->SetCursor(*wxSTANDARD_CURSOR);
    CentreOnParent();
    for (std::size_t i = 0; i < m_rcLink.size(); ++i) {
        const wxWindow* link = FindWindow(kLinkIds[i]);
        wxRect rect = link->GetRect();
        rect.height += 2;
        m_rcLink[i] = rect;
    }
    m_curHand = LoadPictureCursor(res::IDC_HAND);
}

int CAboutDlg::HitTestLink(const wxPoint& clientPoint) const {
    for (std::size_t i = 0; i < m_rcLink.size(); ++i) {
        if (m_rcLink[i].Contains(clientPoint)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CAboutDlg::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    // A filled one-pixel rectangle rather than a line: its pixels are exact under any
    // antialiasing. Each covers x from the left edge to the exclusive right edge - 2 on the
    // first row below the hand-cursor area.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(LinkColour()));
    for (const wxRect& rect : m_rcLink) {
        dc.DrawRectangle(rect.x, rect.y + rect.height, rect.width - 1, 1);
    }
}

void CAboutDlg::OnSetCursor(wxSetCursorEvent& event) {
    // Where the pointer is now, not where the event says: the event may come up from a child.
    // GTK keeps a cursor given to the window until another replaces it, so away from the
    // links the usual arrow is given back; left to the default processing, the hand would stay
    // over the whole box once it had shown.
    const bool onLink = HitTestLink(ScreenToClient(wxGetMousePosition())) >= 0;
    event.SetCursor(onLink && m_curHand.IsOk() ? m_curHand : *wxSTANDARD_CURSOR);
}

void CAboutDlg::OnHomePageLink(wxCommandEvent&) {
    OpenLink(GetLinkText(IDC_HOMEPAGE_LINK));
}

void CAboutDlg::OnSupportMailLink(wxCommandEvent&) {
    OpenLink("mailto:" + GetLinkText(IDC_SUPPORT_MAIL_LINK) +
             Utf8Text(res::LoadString(res::IDS_MAIL_SUBJECT)));
}

void CAboutDlg::OnSalesMailLink(wxCommandEvent&) {
    OpenLink("mailto:" + GetLinkText(IDC_SALES_MAIL_LINK) +
             Utf8Text(res::LoadString(res::IDS_MAIL_SUBJECT)));
}

void CAboutDlg::OnOkButton(wxCommandEvent&) {
    CloseDialog();
}

void CAboutDlg::OnCharHook(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_ESCAPE:
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            CloseDialog();
            return;
        default:
            // Space included: it reaches the focused control, which clicks on its release.
            event.Skip();
    }
}

wxString CAboutDlg::GetLinkText(int id) const {
    const wxWindow* link = FindWindow(id);
    return link != nullptr ? link->GetLabel() : wxString();
}

void CAboutDlg::OpenLink(const wxString& target) {
    wxBusyCursor busy;
    m_pOpener->Open(target);
}

}  // namespace kelvane

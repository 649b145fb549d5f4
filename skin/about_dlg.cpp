#include "skin/about_dlg.h"

#include <wx/dcclient.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <string_view>

#include "res/pictures.h"
#include "res/string_table.h"
#include "skin/dialog_ids.h"
#include "skin/dialog_units.h"
#include "skin/notify_label.h"
#include "skin/skin_button.h"
#include "skin/skin_pictures.h"

namespace kelvane {
namespace {

struct LabelTemplate {
    int m_nId;                   // wxID_ANY for a label no code addresses
    std::string_view m_strText;  // UTF-8
    int m_nX, m_nY, m_nWidth, m_nHeight;
};

constexpr int kDialogWidth = 178;
constexpr int kDialogHeight = 99;
constexpr std::string_view kCaption = "关于Kelvane";
constexpr std::string_view kOkCaption = "确 定";
constexpr int kOkX = 70, kOkY = 78, kOkWidth = 38, kOkHeight = 14;

// The picture is shown at its own size with its bottom-right corner on that of its template
// rectangle.
constexpr int kPictureX = 12, kPictureY = 10, kPictureWidth = 20, kPictureHeight = 20;

// Template order; every label is a single line centred vertically.
constexpr LabelTemplate kLabels[] = {
    {wxID_ANY, "Kelvane: Version 1.0", 36, 11, 97, 8},
    {wxID_ANY, "© 2024 Kelvane 版权所有", 36, 24, 106, 8},
    {wxID_ANY, "主页：", 36, 37, 25, 8},
    {wxID_ANY, "Email：", 36, 50, 25, 8},
    {IDC_HOMEPAGE_LINK, "http://www.kelvane.example", 66, 37, 98, 8},
    {IDC_SUPPORT_MAIL_LINK, "support@kelvane.example", 66, 50, 85, 8},
    {IDC_SALES_MAIL_LINK, "sales@kelvane.example", 66, 63, 73, 8},
};

constexpr int kLinkIds[] = {IDC_HOMEPAGE_LINK, IDC_SUPPORT_MAIL_LINK, IDC_SALES_MAIL_LINK};

// Links are pure blue, their text and their underline alike.
const wxColour kLinkColour(0, 0, 255);

bool IsLink(int id) {
    return id == IDC_HOMEPAGE_LINK || id == IDC_SUPPORT_MAIL_LINK || id == IDC_SALES_MAIL_LINK;
}

wxString FromUtf8(std::string_view text) {
    return wxString::FromUTF8(text.data(), text.size());
}

}  // namespace

wxBEGIN_EVENT_TABLE(CAboutDlg, wxDialog)
    EVT_PAINT(CAboutDlg::OnPaint)
    EVT_ERASE_BACKGROUND(CAboutDlg::OnEraseBkgnd)
    EVT_SET_CURSOR(CAboutDlg::OnSetCursor)
    EVT_CLOSE(CAboutDlg::OnClose)
    EVT_BUTTON(IDC_HOMEPAGE_LINK, CAboutDlg::OnHomePageLink)
    EVT_BUTTON(IDC_SUPPORT_MAIL_LINK, CAboutDlg::OnSupportMailLink)
    EVT_BUTTON(IDC_SALES_MAIL_LINK, CAboutDlg::OnSalesMailLink)
    EVT_BUTTON(IDC_OK, CAboutDlg::OnOkButton)
    EVT_CHAR_HOOK(CAboutDlg::OnCharHook)
wxEND_EVENT_TABLE()

CAboutDlg::CAboutDlg(wxWindow* parent, LinkOpener* opener)
    : wxDialog(parent, wxID_ANY, FromUtf8(kCaption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_pOpener(opener != nullptr ? opener : &m_desktopOpener) {
    SetFont(MakeDialogFont());
    SetClientSize(DialogUnitsToPixels(*this, 0, 0, kDialogWidth, kDialogHeight).GetSize());

    const wxBitmap picture = LoadPictureBitmap(res::IDB_ABOUT);
    const wxRect pictureRect =
        DialogUnitsToPixels(*this, kPictureX, kPictureY, kPictureWidth, kPictureHeight);
    const wxPoint picturePos(pictureRect.GetRight() + 1 - picture.GetWidth(),
                             pictureRect.GetBottom() + 1 - picture.GetHeight());
    new wxStaticBitmap(this, wxID_ANY, picture, picturePos, picture.GetSize());

    for (const LabelTemplate& label : kLabels) {
        const wxRect rect =
            DialogUnitsToPixels(*this, label.m_nX, label.m_nY, label.m_nWidth, label.m_nHeight);
        wxStaticText* text = nullptr;
        if (IsLink(label.m_nId)) {
            text = new CNotifyLabel(this, label.m_nId, FromUtf8(label.m_strText),
                                    rect.GetPosition(), rect.GetSize());
            text->SetForegroundColour(kLinkColour);
        } else {
            text = new wxStaticText(this, label.m_nId, FromUtf8(label.m_strText),
                                    rect.GetPosition(), rect.GetSize(), wxST_NO_AUTORESIZE);
        }
        text->SetSize(FitLabelRect(*text, rect, true));
    }

    const wxRect ok = DialogUnitsToPixels(*this, kOkX, kOkY, kOkWidth, kOkHeight);
    m_btnOK = new CSkinButton(this, IDC_OK, FromUtf8(kOkCaption), ok.GetPosition(), ok.GetSize());

    m_skin.SetUp();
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
    dc.SetBrush(wxBrush(kLinkColour));
    for (const wxRect& rect : m_rcLink) {
        dc.DrawRectangle(rect.x, rect.y + rect.height, rect.width - 1, 1);
    }
}

void CAboutDlg::OnEraseBkgnd(wxEraseEvent& event) {
    if (!m_skin.Paint(*event.GetDC(), GetClientSize())) {
        event.Skip();
    }
}

void CAboutDlg::OnSetCursor(wxSetCursorEvent& event) {
    // Where the pointer is now, not where the event says: the event may come up from a child.
    if (m_curHand.IsOk() && HitTestLink(ScreenToClient(wxGetMousePosition())) >= 0) {
        event.SetCursor(m_curHand);
        return;
    }
    event.Skip();
}

void CAboutDlg::OnClose(wxCloseEvent&) {
    CloseDialog();
}

void CAboutDlg::OnHomePageLink(wxCommandEvent&) {
    OpenLink(GetLinkText(IDC_HOMEPAGE_LINK));
}

void CAboutDlg::OnSupportMailLink(wxCommandEvent&) {
    OpenLink("mailto:" + GetLinkText(IDC_SUPPORT_MAIL_LINK) +
             FromUtf8(res::LoadString(res::IDS_MAIL_SUBJECT)));
}

void CAboutDlg::OnSalesMailLink(wxCommandEvent&) {
    OpenLink("mailto:" + GetLinkText(IDC_SALES_MAIL_LINK) +
             FromUtf8(res::LoadString(res::IDS_MAIL_SUBJECT)));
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

void CAboutDlg::CloseDialog() {
    EndDialog(wxID_OK);
    m_skin.Release();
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

#pragma once

#include <wx/cursor.h>

#include <array>

#include "skin/link_opener.h"
#include "skin/skinned_dialog.h"

namespace kelvane {

class CSkinButton;

// The About box (template 202): picture, version line, rights notice and three links (home
// page, support mail, sales mail) drawn in blue with a blue line two pixel rows under each. The
// hand cursor shows over each link's area, and a press on a link hands its current text to the
// opener: the home page as it is, a mail address as "mailto:" + address + string 25.
// Escape and Enter close the box at the key-down; Space goes to the focused control.
// Run it on the stack; it keeps nothing between two openings.
class CAboutDlg : public CSkinnedDialog {
  public:
    // `opener` is not owned and must outlive the dialog; null means the desktop's handlers.
    explicit CAboutDlg(wxWindow* parent = nullptr, LinkOpener* opener = nullptr);

    // The index (0 home page, 1 support, 2 sales) of the link whose hand-cursor area holds a
    // point in client coordinates, or -1.
    int HitTestLink(const wxPoint& clientPoint) const;
    // A link's hand-cursor area: the control's rectangle, two pixel rows taller.
    const wxRect& GetLinkRect(int index) const { return m_rcLink[index]; }

    CSkinButton* GetOkButton() const { return m_btnOK; }

  private:
    void OnPaint(wxPaintEvent& event);
    void OnSetCursor(wxSetCursorEvent& event);
    void OnHomePageLink(wxCommandEvent& event);
    void OnSupportMailLink(wxCommandEvent& event);
    void OnSalesMailLink(wxCommandEvent& event);
    void OnOkButton(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxString GetLinkText(int id) const;
    void OpenLink(const wxString& target);

    CSkinButton* m_btnOK = nullptr;
    // The link controls' rectangles in client coordinates, taken once after the dialog is
    // placed, each with its bottom two pixels lower; right and bottom are exclusive.
    std::array<wxRect, 3> m_rcLink;
    wxCursor m_curHand;
    DesktopLinkOpener m_desktopOpener;
    LinkOpener* m_pOpener = nullptr;  // never null

    wxDECLARE_EVENT_TABLE();
};

}  // namespace kelvane

#pragma once

#include <wx/dialog.h>

#include "skin/skin_background.h"

namespace kelvane {

class CSkinButton;

// The usage notes (template 201): four numbered headings with a paragraph under each, on the
// skinned background. Escape, Enter and Space close it at the key-down wherever the focus is,
// and so do the OK button and the close box; every way ends the modal run with wxID_OK.
// Run it on the stack; it keeps nothing between two openings.
class CHelpDlg : public wxDialog {
  public:
    explicit CHelpDlg(wxWindow* parent = nullptr);

    CSkinButton* GetOkButton() const { return m_btnOK; }
    bool IsSkinSetUp() const { return m_skin.IsSetUp(); }

  private:
    void OnEraseBkgnd(wxEraseEvent& event);
    void OnOkButton(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);

    void CloseDialog();

    CSkinButton* m_btnOK = nullptr;
    SkinBackground m_skin;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace kelvane

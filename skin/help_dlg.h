#pragma once

#include "skin/skinned_dialog.h"

namespace kelvane {

class CSkinButton;

// The usage notes (template 201): four numbered headings with a paragraph under each, on the
// skinned background. Escape, Enter and Space close it at the key-down wherever the focus is,
// and so do the OK button and the close box; every way ends the modal run with wxID_OK.
// Run it on the stack; it keeps nothing between two openings.
class CHelpDlg : public CSkinnedDialog {
  public:
    explicit CHelpDlg(wxWindow* parent = nullptr);

    CSkinButton* GetOkButton() const { return m_btnOK; }

  private:
    void OnOkButton(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);

    CSkinButton* m_btnOK = nullptr;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace kelvane

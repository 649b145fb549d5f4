/*
 * Stacks a text line over an OK button in a parentless dialog.
 */
#include "app/placeholder_dlg.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace kelvane {

CPlaceholderDlg::CPlaceholderDlg(const wxString& title, const wxString& text)
    : wxDialog(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxDIALOG_NO_PARENT) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, text), wxSizerFlags().Border(wxALL, 12));
    sizer->Add(CreateStdDialogButtonSizer(wxOK), wxSizerFlags().Expand().Border(wxALL, 8));
    // After both Adds, since it sizes the window to them; before the centring, which needs the
    // final size.
    SetSizerAndFit(sizer);
    CentreOnScreen();
}

}  // namespace kelvane

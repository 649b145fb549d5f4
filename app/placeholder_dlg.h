#pragma once

#include <wx/dialog.h>

namespace kelvane {

// Stands in for the help and About dialogs until they exist: a title, a line of text, OK.
class CPlaceholderDlg : public wxDialog {
  public:
    CPlaceholderDlg(const wxString& title, const wxString& text);
};

}  // namespace kelvane

#pragma once

#include <wx/stattext.h>

namespace kelvane {

// A label that reports a left button press on its text area to its parent as wxEVT_BUTTON
// with its ID, so a dialog routes it through its event table like a button. Like any
// wxStaticText on GTK it has no window of its own and writes over the parent's background.
class CNotifyLabel : public wxStaticText {
  public:
    CNotifyLabel(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                 const wxSize& size);

  private:
    void OnLButtonDown(wxMouseEvent& event);

    wxDECLARE_EVENT_TABLE();
};

}  // namespace kelvane

#include "skin/notify_label.h"

namespace kelvane {

// clang-format off
wxBEGIN_EVENT_TABLE(CNotifyLabel, wxStaticText)
    EVT_LEFT_DOWN(CNotifyLabel::OnLButtonDown)
wxEND_EVENT_TABLE()
// clang-format on

CNotifyLabel::CNotifyLabel(wxWindow* parent, wxWindowID id, const wxString& label,
                           const wxPoint& pos, const wxSize& size)
    : wxStaticText(parent, id, label, pos, size, wxST_NO_AUTORESIZE) {}

void CNotifyLabel::OnLButtonDown(wxMouseEvent& event) {
    event.Skip();
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}

}  // namespace kelvane

#include "skin/notify_label.h"

namespace kelvane {

wxBEGIN_EVENT_TABLE(CNotifyLabel, wxStaticText)
    EVT_LEFT_DOWN(CNotifyLabel::OnLButtonDown)
wxEND_EVENT_TABLE()

CNotifyLabel::CNotifyLabel(wxWindow* parent, wxWindowID id, const wxString& label,
                           const wxPoint& pos, const wxSize& size)
    : wxStaticText(parent, id, label, pos, size, wxST_NO_AUTORESIZE) {}

void CNotifyLabel::OnLButtonDown(wxMouseEvent& event) {
    event.Skip();
    // wxGTK hands a label without a window of its own the presses on the row and the column
    // just past its edges too.
    if (!wxRect(GetSize()).Contains(event.GetPosition())) {
        return;
    }
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}

}  // namespace kelvane

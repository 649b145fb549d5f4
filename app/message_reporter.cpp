#include "app/message_reporter.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

namespace kelvane {

void BoxMessageReporter::ShowMessage(wxWindow* owner, const wxString& text) {
    // Without wxICON_NONE wx adds the information icon to an OK-only box.
    wxMessageDialog box(owner, text, wxTheApp->GetAppDisplayName(), wxOK | wxICON_NONE);
    box.ShowModal();
}

}  // namespace kelvane

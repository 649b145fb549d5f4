#include "skin/link_opener.h"

#include <wx/log.h>
#include <wx/utils.h>

namespace kelvane {

void DesktopLinkOpener::Open(const wxString& target) {
    // A failed launch would otherwise end in a modal error box.
    wxLogNull noLog;
    // The caller shows the busy cursor.
    wxLaunchDefaultBrowser(target, wxBROWSER_NOBUSYCURSOR);
}

void DesktopLinkOpener::OpenFile(const wxString& path) {
    wxLogNull noLog;
    // The opener takes a leading '-' for an option of its own.
    wxLaunchDefaultApplication(path.StartsWith("-") ? "./" + path : path);
}

}  // namespace kelvane

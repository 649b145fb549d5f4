#include "skin/link_opener.h"

#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/utils.h>

namespace kelvane {

void DesktopLinkOpener::Open(const wxString& target) {
    // A failed launch would otherwise end in a modal error box.
    wxLogNull noLog;
    // The caller shows the busy cursor.
    wxLaunchDefaultBrowser(target, wxBROWSER_NOBUSYCURSOR);
}

void DesktopLinkOpener::OpenFile(const std::string& path) {
    wxLogNull noLog;
    // The opener takes a leading '-' for an option of its own.
    const std::string argument = !path.empty() && path[0] == '-' ? "./" + path : path;
    wxLaunchDefaultApplication(wxString(argument.data(), *wxConvFileName, argument.size()));
}

}  // namespace kelvane

#include <wx/log.h>
#include <wx/utils.h>

#include <utility>

#include "skin/link_opener.h"

namespace kelvane {

DesktopLinkOpener::DesktopLinkOpener(std::function<void()> onFailure)
    : m_onFailure(std::move(onFailure)) {}

void DesktopLinkOpener::Open(const wxString& target) {
    // A failed launch would otherwise end in a modal error box of the toolkit's; the program
    // says so in its own.
    wxLogNull noLog;
    // The caller shows the busy cursor.
    if (!wxLaunchDefaultBrowser(target, wxBROWSER_NOBUSYCURSOR) && m_onFailure) {
        m_onFailure();
    }
}

void DesktopLinkOpener::OpenFile(const wxString& path) {
    wxLogNull noLog;
    // The shell's association, with no box of its own when there is none.
    if (!wxLaunchDefaultApplication(path) && m_onFailure) {
        m_onFailure();
    }
}

}  // namespace kelvane

#pragma once

#include <wx/string.h>

namespace kelvane {

// Hands an address (a web page, or a "mailto:" target) to the desktop. Opening is fire and
// forget: a target nobody handles fails silently.
class LinkOpener {
  public:
    virtual ~LinkOpener() = default;
    virtual void Open(const wxString& target) = 0;
    // Opens a file with the desktop's default application for its type.
    virtual void OpenFile(const wxString& path) = 0;
};

// The user's default browser or mail program; for a file, the default application, started
// directly with the path as its argument, never through a shell.
class DesktopLinkOpener : public LinkOpener {
  public:
    void Open(const wxString& target) override;
    void OpenFile(const wxString& path) override;
};

}  // namespace kelvane

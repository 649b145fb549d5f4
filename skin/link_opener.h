#pragma once

#include <wx/string.h>

#include <string>

namespace kelvane {

// Hands an address (a web page, or a "mailto:" target) to the desktop. Opening is fire and
// forget: a target nobody handles fails silently.
class LinkOpener {
  public:
    virtual ~LinkOpener() = default;
    virtual void Open(const wxString& target) = 0;
    // Opens a file (its path as the file system holds it) with the desktop's default
    // application for its type.
    virtual void OpenFile(const std::string& path) = 0;
};

// The user's default browser or mail program; for a file, the default application, started
// directly with the path as its argument, never through a shell.
class DesktopLinkOpener : public LinkOpener {
  public:
    void Open(const wxString& target) override;
    void OpenFile(const std::string& path) override;
};

}  // namespace kelvane

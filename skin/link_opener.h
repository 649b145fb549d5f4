#pragma once

#include <wx/string.h>

namespace kelvane {

// Hands an address (a web page, or a "mailto:" target) to the desktop. Opening is fire and
// forget: a target nobody handles fails silently.
class LinkOpener {
  public:
    virtual ~LinkOpener() = default;
    virtual void Open(const wxString& target) = 0;
};

// The user's default browser or mail program.
class DesktopLinkOpener : public LinkOpener {
  public:
    void Open(const wxString& target) override;
};

}  // namespace kelvane

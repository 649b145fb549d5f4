#pragma once

#include <wx/string.h>

#include <functional>

namespace kelvane {

// Hands an address (a web page, or a "mailto:" target) to the desktop. Opening is fire and
// forget: what becomes of a target is the desktop's, but one that no application can be
// started for is told (DesktopLinkOpener).
class LinkOpener {
  public:
    virtual ~LinkOpener() = default;
    virtual void Open(const wxString& target) = 0;
    // Opens a file with the desktop's default application for its type.
    virtual void OpenFile(const wxString& path) = 0;
};

// The user's default browser or mail program; for a file, the default application. The
// desktop's opener is started directly with the target as its one argument, never through a
// shell, and looked up only in the absolute folders of PATH: a counted tree may hold an
// "xdg-open". When no application can be started (no opener, or the opener gave up, which may
// be known only once it has ended), `onFailure` runs on the UI thread, once a target.
class DesktopLinkOpener : public LinkOpener {
  public:
    explicit DesktopLinkOpener(std::function<void()> onFailure = {});
    void Open(const wxString& target) override;
    void OpenFile(const wxString& path) override;

  private:
    std::function<void()> m_onFailure;  // may be empty: a failure is then passed over
};

}  // namespace kelvane

#pragma once

#include <wx/gdicmn.h>

#include <memory>

namespace kelvane {

// Another window over a part of the screen, shown and hidden as a window dragged over the
// program would be: the program's windows below it get their exposures. On X11 it belongs to
// another client of the server; on Windows to the bench itself, above every other window.
class ScreenCover {
  public:
    explicit ScreenCover(const wxRect& screenRect);
    ~ScreenCover();
    ScreenCover(const ScreenCover&) = delete;
    ScreenCover& operator=(const ScreenCover&) = delete;

    bool IsOpen() const;
    // Covers the rectangle and uncovers it again, and waits until the display has done so.
    void CoverAndUncover();

  private:
    void* m_pDisplay = nullptr;  // X11: the other client's connection; Windows: the window
    // X11 only: the cover's window on that connection
    unsigned long m_nWindow = 0;
};

// Waits until the display has carried out everything the program has sent it so far.
void SyncDisplay();

// Timers of the system's own, as a tooltip or a list control of the toolkit's sets them: on
// Windows SetTimer on a window of its own, on GTK GLib timeouts. They fire only when the
// program's event loop, or a yield, gets to them.
class SystemTimers {
  public:
    SystemTimers(int count, int milliseconds);
    ~SystemTimers();
    SystemTimers(const SystemTimers&) = delete;
    SystemTimers& operator=(const SystemTimers&) = delete;

    long Fired() const;

  private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace kelvane

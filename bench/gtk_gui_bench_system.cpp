/*
 * Gives the GUI benchmark a window of a second X client that covers and uncovers part of the
 * screen, a sync with the toolkit's display, and repeating GLib timers that count their firings.
 * ScreenCover has its own X connection; check IsOpen before CoverAndUncover, as a failed
 * connection leaves no window to map.
 */
#include <glib.h>
#include <wx/utils.h>

#include <vector>

#include "bench/gui_bench_system.h"

// Last: Xlib's macros (None, Status, Bool) would break the headers above.
#include <X11/Xlib.h>

namespace kelvane {

ScreenCover::ScreenCover(const wxRect& rect) : m_pDisplay(XOpenDisplay(nullptr)) {
    if (m_pDisplay == nullptr) {
        return;
    }
    Display* display = static_cast<Display*>(m_pDisplay);
    XSetWindowAttributes attributes{};
    // Keeps the window manager out, so the window maps at exactly this rectangle, without a frame
    // or a delay.
    attributes.override_redirect = True;
    m_nWindow = XCreateWindow(display, DefaultRootWindow(display), rect.x, rect.y, rect.width,
                              rect.height, 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWOverrideRedirect, &attributes);
}

ScreenCover::~ScreenCover() {
    if (m_pDisplay != nullptr) {
        // Closing the connection also destroys the window created through it.
        XCloseDisplay(static_cast<Display*>(m_pDisplay));
    }
}

bool ScreenCover::IsOpen() const {
    return m_pDisplay != nullptr;
}

void ScreenCover::CoverAndUncover() {
    Display* display = static_cast<Display*>(m_pDisplay);
    XMapRaised(display, m_nWindow);
    XUnmapWindow(display, m_nWindow);
    // Waits until the server has handled both requests; otherwise they could still sit in the
    // client's buffer on return.
    XSync(display, False);
}

void SyncDisplay() {
    const wxDisplayInfo display = wxGetDisplayInfo();
    if (display.type == wxDisplayX11) {
        XSync(static_cast<Display*>(display.dpy), False);
    }
}

// Allocated apart because the GLib callbacks keep its address.
struct SystemTimers::State {
    long m_nFired = 0;
    std::vector<guint> m_sources;
};

SystemTimers::SystemTimers(int count, int milliseconds) : m_state(std::make_unique<State>()) {
    for (int i = 0; i < count; ++i) {
        m_state->m_sources.push_back(g_timeout_add(
            static_cast<guint>(milliseconds),
            [](gpointer data) -> gboolean {
                ++static_cast<State*>(data)->m_nFired;
                // Keeps the timer repeating and its source id valid for the destructor's
                // g_source_remove.
                return G_SOURCE_CONTINUE;
            },
            m_state.get()));
    }
}

SystemTimers::~SystemTimers() {
    for (const guint source : m_state->m_sources) {
        g_source_remove(source);
    }
}

long SystemTimers::Fired() const {
    return m_state->m_nFired;
}

}  // namespace kelvane

#pragma once

#include <optional>
#include <string>

namespace kelvane {

// The dial is drawn straight onto the window while a count run holds the UI thread, outside
// the paint cycle. An X server shows such drawing once it is flushed; a Wayland compositor
// shows only what a window commits in its paint cycle, so in a native Wayland session the dial
// would never appear. Where both are offered (a Wayland desktop with XWayland), the program
// therefore runs on X11. Nothing is forced when the user has chosen GDK_BACKEND, or when only
// Wayland is there (the program still runs, without the dial).
//
// The backend to ask GDK for, from the values of WAYLAND_DISPLAY, DISPLAY and GDK_BACKEND
// (null for unset); nullopt leaves GDK's own choice.
std::optional<std::string> ChooseDisplayBackend(const char* waylandDisplay, const char* x11Display,
                                                const char* gdkBackend);

// Applies that choice to this process's environment; call it before the toolkit starts.
void PreferX11UnderWayland();

}  // namespace kelvane

#pragma once

class wxWindow;

namespace kelvane {

// The dots per inch `window` is shown at, 96 on a screen of the classic density: on Windows
// the DPI of the monitor the window is on, as the system gives it to a per-monitor aware
// program (it changes when the window moves to another monitor); on GTK the resolution the
// desktop gives its text (Xft.dpi, GDK_DPI_SCALE), since GTK's own scale (GDK_SCALE) already
// multiplies every pixel the program sets.
int WindowDpi(const wxWindow& window);

// `pixels`, a size at 96 DPI, at the window's DPI, rounded half up; 96 DPI gives it unchanged.
int ScalePixels(const wxWindow& window, int pixels);

}  // namespace kelvane

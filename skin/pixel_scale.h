#pragma once

#include <wx/font.h>

class wxWindow;

namespace kelvane {

// The dots per inch `window` is shown at, 96 on a screen of the classic density: on Windows
// the DPI of the monitor the window is on, as the system gives it to a per-monitor aware
// program (it changes when the window moves to another monitor); on GTK the resolution the
// desktop gives its text (Xft.dpi, GDK_DPI_SCALE), since GTK's own scale (GDK_SCALE) already
// multiplies every pixel the program sets.
int WindowDpi(const wxWindow& window);

// `pixels`, a size at 96 DPI, at `dpi`, rounded half up; 96 DPI gives it unchanged.
int ScalePixelsAt(int dpi, int pixels);

// The same at the window's DPI.
inline int ScalePixels(const wxWindow& window, int pixels) {
    return ScalePixelsAt(WindowDpi(window), pixels);
}

// `font` as it shows at `dpi`: on Windows, where a window moved to a monitor of another DPI
// gets its children's fonts made anew by the toolkit but keeps its own, the same points at
// that DPI's pixels; on GTK, which scales text itself, `font` as it is.
wxFont FontAtDpi(const wxFont& font, int dpi);

}  // namespace kelvane

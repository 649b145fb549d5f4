#include <gdk/gdk.h>

#include <cmath>

#include "skin/pixel_scale.h"

namespace kelvane {

int WindowDpi(const wxWindow&) {
    GdkScreen* screen = gdk_screen_get_default();
    const double resolution = screen != nullptr ? gdk_screen_get_resolution(screen) : -1;
    // No resolution set: GTK draws text at 96.
    return resolution > 0 ? static_cast<int>(std::lround(resolution)) : 96;
}

wxFont FontAtDpi(const wxFont& font, int) {
    return font;
}

}  // namespace kelvane

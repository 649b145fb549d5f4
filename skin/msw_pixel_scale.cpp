/*
 * Reads a window's vertical DPI, with 96 standing in for a non-positive value, and rescales copies
 * of fonts.
 */
#include <wx/window.h>

#include "skin/pixel_scale.h"

namespace kelvane {

int WindowDpi(const wxWindow& window) {
    const int dpi = window.GetDPI().y;
    return dpi > 0 ? dpi : 96;
}

wxFont FontAtDpi(const wxFont& font, int dpi) {
    wxFont scaled(font);
    scaled.WXAdjustToPPI(wxSize(dpi, dpi));
    return scaled;
}

}  // namespace kelvane

#include <wx/window.h>

#include "skin/pixel_scale.h"

namespace kelvane {

int WindowDpi(const wxWindow& window) {
    const int dpi = window.GetDPI().y;
    return dpi > 0 ? dpi : 96;
}

}  // namespace kelvane

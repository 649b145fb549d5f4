#include "skin/pixel_scale.h"

namespace kelvane {

int ScalePixels(const wxWindow& window, int pixels) {
    constexpr long long kClassicDpi = 96;
    const long long product = static_cast<long long>(pixels) * WindowDpi(window);
    return static_cast<int>(product >= 0 ? (product + kClassicDpi / 2) / kClassicDpi
                                         : (product - kClassicDpi / 2) / kClassicDpi);
}

}  // namespace kelvane

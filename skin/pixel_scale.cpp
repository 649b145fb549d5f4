/*
 * Scales pixel counts from 96 DPI in integer arithmetic, widened so the product cannot overflow.
 */
#include "skin/pixel_scale.h"

namespace kelvane {

int ScalePixelsAt(int dpi, int pixels) {
    constexpr long long kClassicDpi = 96;
    const long long product = static_cast<long long>(pixels) * dpi;
    // Division truncates toward zero, so half the divisor is added first: 3 at 120 DPI gives (360
    // + 48) / 96 = 4.
    return static_cast<int>(product >= 0 ? (product + kClassicDpi / 2) / kClassicDpi
                                         : (product - kClassicDpi / 2) / kClassicDpi);
}

}  // namespace kelvane

/*
 * Supplies the dialog font and turns template rectangles into pixel rectangles. The font comes
 * first, because both conversions measure text with whatever font the window carries at the time.
 */
#include "skin/dialog_units.h"

#include <wx/fontenum.h>
#include <wx/window.h>

#include <algorithm>

namespace kelvane {
namespace {

constexpr int kDialogFontPoints = 10;

// SimSun first; the others are the CJK faces Linux distributions install most often.
constexpr const char* kDialogFontFaces[] = {
    "SimSun", "WenQuanYi Zen Hei", "Noto Sans CJK SC", "Source Han Sans SC", "AR PL UMing CN",
};

// value * numerator / denominator, rounded half away from zero as dialog managers do.
int ScaleRounded(int value, int numerator, int denominator) {
    // Widened before multiplying, so the product cannot overflow an int.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    // Division truncates toward zero, so half is added or subtracted by sign: 14 / 4 becomes 16 /
    // 4 = 4, and -14 / 4 becomes -4.
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

}  // namespace

wxFont MakeDialogFont() {
    for (const char* face : kDialogFontFaces) {
        if (wxFontEnumerator::IsValidFacename(face)) {
            return wxFont(wxFontInfo(kDialogFontPoints).FaceName(face));
        }
    }
    return wxFont(wxFontInfo(kDialogFontPoints));
}

wxRect DialogUnitsToPixels(const wxWindow& window, int x, int y, int width, int height) {
    int lettersWidth = 0;
    int lettersHeight = 0;
    window.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &lettersWidth,
                         &lettersHeight);
    // 52 letters over 26 is twice the average width; adding 1 before halving rounds it. 390 pixels
    // give 15, then 8.
    const int baseX = (lettersWidth / 26 + 1) / 2;
    const int baseY = window.GetCharHeight();
    return wxRect(ScaleRounded(x, baseX, 4), ScaleRounded(y, baseY, 8),
                  ScaleRounded(width, baseX, 4), ScaleRounded(height, baseY, 8));
}

wxRect FitLabelRect(const wxWindow& label, const wxRect& templateRect, bool singleLine) {
    wxRect rect = templateRect;
    if (singleLine) {
        const wxSize text = label.GetTextExtent(label.GetLabel());
        // The width only grows, so short text keeps the template's width.
        rect.width = std::max(rect.width, text.x);
        if (text.y < rect.height) {
            // An odd spare row goes below: text 13 high in 16 moves down 1.
            rect.y += (rect.height - text.y) / 2;
            rect.height = text.y;
        }
    }
    return rect;
}

}  // namespace kelvane

/*
 * Sets a valid gradient as the dialog's background bitmap; an invalid one changes nothing.
 */
#include "skin/label_background.h"

namespace kelvane {

void ShowGradientThroughLabels(wxCustomBackgroundWindow<wxDialog>& dialog,
                               const wxBitmap& gradient) {
    if (gradient.IsOk()) {
        dialog.SetBackgroundBitmap(gradient);
    }
}

}  // namespace kelvane

/*
 * On GTK this call leaves the dialog and bitmap untouched.
 */
#include "skin/label_background.h"

namespace kelvane {

void ShowGradientThroughLabels(wxCustomBackgroundWindow<wxDialog>&, const wxBitmap&) {}

}  // namespace kelvane

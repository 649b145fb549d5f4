#pragma once

#include <wx/bitmap.h>
#include <wx/custombgwin.h>
#include <wx/dialog.h>

namespace kelvane {

// Lets the dialog's labels show `gradient` (the picture at the client size) behind their text.
// On MSW a label is a window of its own that fills its rectangle with its parent's brush, a
// plain grey one unless the parent gives the picture as its background brush; the brush's
// origin follows each child, so the picture lines up with what the dialog painted. GTK labels
// have no window and write straight onto the dialog: nothing to do there.
void ShowGradientThroughLabels(wxCustomBackgroundWindow<wxDialog>& dialog,
                               const wxBitmap& gradient);

}  // namespace kelvane

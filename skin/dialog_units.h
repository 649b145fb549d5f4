#pragma once

#include <wx/font.h>
#include <wx/gdicmn.h>

class wxWindow;

namespace kelvane {

// The font of the help and About dialogs: SimSun at 10 points where it is installed, else the
// first installed face of a list of common CJK fonts, else the system's face at 10 points.
wxFont MakeDialogFont();

// Converts a rectangle in dialog units to pixels by the rule of dialog templates: a horizontal
// unit is a quarter of the font's average character width (the 52 ASCII letters measured,
// rounded), a vertical unit an eighth of its height; each value is rounded on its own.
// `window` must already carry the dialog font.
wxRect DialogUnitsToPixels(const wxWindow& window, int x, int y, int width, int height);

// A label's rectangle in pixels from its template rectangle. A single-line label is as tall as
// its text and centred on the template's row (GTK would put the text at the top of a taller
// label), and one whose text the dialog font makes wider than the template allowed is widened
// to its text, so nothing is cut off. A paragraph keeps the template's rectangle.
wxRect FitLabelRect(const wxWindow& label, const wxRect& templateRect, bool singleLine);

}  // namespace kelvane

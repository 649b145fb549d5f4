#pragma once

#include <wx/gdicmn.h>

#include <functional>

class wxWindow;

namespace kelvane {

// Hands the toolkit, once, what has waited for the program's windows while a count run holds
// the UI thread: the user's input, for the run guard's filter, and the exposures, which are
// repainted before it returns. Timers, idle work and posted events wait for the run's end.
// Called again from within a look, it returns at once.
void LetToolkitLook();

// Hands the toolkit the user's input that waits, for the run guard's filter, as cheaply as a
// tick allows when nothing waits. The pointer and focus news is held for the next look, and
// nothing is painted. Where the toolkit offers no such take, it does nothing: input then waits
// for the next look.
void LetToolkitInput();

// From one look to the next a part of `window` may be exposed; before it is painted it is
// widened by `widen` (a rectangle of the window's client area to the one to paint with it),
// so that a table paints whole rows, each from the state of one moment. An empty `widen`
// ends it. Where the toolkit keeps no exposures to widen, it does nothing.
void WidenLookExposures(wxWindow* window, std::function<wxRect(const wxRect&)> widen);

}  // namespace kelvane

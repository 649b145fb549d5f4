#pragma once

namespace kelvane {

// Hands the toolkit, once, what has waited for the program's windows while a count run holds
// the UI thread: the user's input, for the run guard's filter, and the exposures, which are
// repainted before it returns. Timers, idle work and posted events wait for the run's end.
// Called again from within a look, it returns at once.
void LetToolkitLook();

}  // namespace kelvane

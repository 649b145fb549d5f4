#pragma once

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

}  // namespace kelvane

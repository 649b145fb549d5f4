#include "app/counter_app.h"

// A GUI-subsystem program has no console to print a help or version to: whatever the command
// line holds, the window opens.
wxIMPLEMENT_APP(kelvane::CCounterApp);

/*
 * Has wx generate the entry point that creates and runs CCounterApp.
 */
#include "app/counter_app.h"

wxIMPLEMENT_APP(kelvane::CCounterApp);

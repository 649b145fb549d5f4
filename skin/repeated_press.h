#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>

namespace kelvane {

// Hands a press that reached a window only because it held the mouse to the window now under
// the pointer, through the toolkit's own event queue, so that a native control (the combo box)
// acts on it as on a press of its own. Returns false where the toolkit offers no such way;
// the caller then hands the press on as a wx event, which only wx's own windows act on.
bool RepeatPressUnderPointer(const wxMouseEvent& press, const wxPoint& screen);

}  // namespace kelvane

#include "skin/repeated_press.h"

namespace kelvane {

// Not yet: a press posted to the window under the pointer would need a test on Windows itself.
bool RepeatPressUnderPointer(const wxMouseEvent&, const wxPoint&) {
    return false;
}

}  // namespace kelvane

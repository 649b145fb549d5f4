#include "skin/keyboard_focus.h"

namespace kelvane {

// wx's own dialog navigation moves the focus through SetFocusFromKbd.
bool HandlingKeyPress() {
    return false;
}

}  // namespace kelvane

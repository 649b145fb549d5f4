#pragma once

namespace kelvane {

// Whether the event being handled now is a key press: a focus that arrives within it was
// moved by the keyboard (Tab, Shift+Tab), where GTK moves it itself rather than through
// wxWindow::SetFocusFromKbd. Always false where wx's own navigation calls SetFocusFromKbd.
bool HandlingKeyPress();

}  // namespace kelvane

#pragma once

namespace kelvane {

// While one lives, a key pressed while a window holds the mouse reaches its dialog's key hook
// (wxEVT_CHAR_HOOK: Enter and Esc) before the focused control, as every other key does. GTK's
// port sends no hook while a capture stands, so a skin button's hover capture would take Enter
// and Esc from the dialog; Windows sends the hook anyway, and there this does nothing. Any
// number may live at once; the route stands while one does.
class KeyHookRoute {
  public:
    KeyHookRoute();
    ~KeyHookRoute();
    KeyHookRoute(const KeyHookRoute&) = delete;
    KeyHookRoute& operator=(const KeyHookRoute&) = delete;
};

}  // namespace kelvane

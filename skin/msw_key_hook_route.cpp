#include "skin/key_hook_route.h"

namespace kelvane {

// Windows sends the dialog's key hook whether or not the mouse is captured.
KeyHookRoute::KeyHookRoute() = default;
KeyHookRoute::~KeyHookRoute() = default;

}  // namespace kelvane

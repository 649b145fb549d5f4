/*
 * Picks X11 only where both displays are offered and no backend is chosen.
 */
#include "app/display_backend.h"

namespace kelvane {
namespace {

// A variable set to nothing counts as unset, like null.
bool IsSet(const char* value) {
    return value != nullptr && *value != '\0';
}

}  // namespace

std::optional<std::string> ChooseDisplayBackend(const char* waylandDisplay, const char* x11Display,
                                                const char* gdkBackend) {
    if (IsSet(gdkBackend) || !IsSet(waylandDisplay) || !IsSet(x11Display)) {
        return std::nullopt;
    }
    return "x11";
}

}  // namespace kelvane

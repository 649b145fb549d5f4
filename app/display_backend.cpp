#include "app/display_backend.h"

#include <cstdlib>

namespace kelvane {
namespace {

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

void PreferX11UnderWayland() {
    const std::optional<std::string> backend = ChooseDisplayBackend(
        std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"), std::getenv("GDK_BACKEND"));
    if (backend) {
        ::setenv("GDK_BACKEND", backend->c_str(), 0);
    }
}

}  // namespace kelvane

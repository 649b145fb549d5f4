/*
 * Passes the three environment variables to ChooseDisplayBackend; on nullopt the environment stays
 * as it was.
 */
#include <cstdlib>

#include "app/display_backend.h"

namespace kelvane {

void PreferX11UnderWayland() {
    const std::optional<std::string> backend = ChooseDisplayBackend(
        std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"), std::getenv("GDK_BACKEND"));
    if (backend) {
        ::setenv("GDK_BACKEND", backend->c_str(), 0);
    }
}

}  // namespace kelvane

#include "app/display_backend.h"

namespace kelvane {

// MSW draws the dial through GDI, which shows at once; there is no backend to choose.
void PreferX11UnderWayland() {}

}  // namespace kelvane

#pragma once

#include <wx/iconbndl.h>

namespace kelvane {

// Icon 128 at 32 x 32 and 16 x 16: a green calculator face. Drawn in code until the picture
// itself is carried with the program.
wxIconBundle LoadAppIcons();

}  // namespace kelvane

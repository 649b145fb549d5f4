#pragma once

#include <wx/string.h>

#include <string_view>

namespace kelvane {

// Text bound for the screen. The program's own texts are UTF-8; a narrow literal handed to wx
// directly would be read in the C locale's encoding and come out empty.
wxString Utf8Text(std::string_view utf8);

}  // namespace kelvane

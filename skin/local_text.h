#pragma once

#include <wx/string.h>

#include <string_view>

namespace kelvane {

// One of the program's own texts (UTF-8; the Chinese source text) in the language of the
// catalog wx's translations use, or as it stands when that holds none for it.
wxString LocalText(std::string_view source);

}  // namespace kelvane

#pragma once

#include <wx/string.h>

#include <string_view>

#include "core/text_encoding.h"
#include "skin/utf8_text.h"

namespace kelvane {

// A text of the string table, in the language of the translations in use (LocalText).
wxString UiText(int id);

// A file name's bytes as shown in the table, decoded by the system's encoding. A byte that
// does not decode, and a control character, shows as \xNN, and a backslash as \\, so a name
// is never shown empty or cut short and no two names show alike; the bytes themselves are
// kept for every file operation.
wxString DisplayFileName(std::string_view name, NameEncoding encoding);

// A whole path shown the same way, except that a backslash which is the system's folder
// separator shows as itself: there it cannot stand in a name, so it needs no telling apart.
wxString DisplayFilePath(std::string_view path, NameEncoding encoding, char separator);

}  // namespace kelvane

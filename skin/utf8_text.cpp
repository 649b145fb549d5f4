/*
 * Passes the view's length along, so no terminating null is needed.
 */
#include "skin/utf8_text.h"

namespace kelvane {

wxString Utf8Text(std::string_view utf8) {
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

}  // namespace kelvane

/*
 * Converts paths between wxString and UTF-8 bytes; PathText gives an empty string for bytes that
 * are not valid UTF-8.
 */
#include "app/file_picker.h"

namespace kelvane {

std::string PathBytes(const wxString& path) {
    const wxScopedCharBuffer bytes = path.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

wxString PathText(const std::string& bytes) {
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

}  // namespace kelvane

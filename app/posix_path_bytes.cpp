/*
 * Converts paths between wxString and file-system bytes through wxConvFileName, passing lengths
 * explicitly both ways.
 */
#include "app/file_picker.h"

namespace kelvane {

std::string PathBytes(const wxString& path) {
    const wxScopedCharBuffer bytes = path.mb_str(*wxConvFileName);
    return std::string(bytes.data(), bytes.length());
}

wxString PathText(const std::string& bytes) {
    return wxString(bytes.data(), *wxConvFileName, bytes.size());
}

}  // namespace kelvane

/*
 * Converts each dropped name to path bytes and returns the callback's answer to wx as the drop's
 * result.
 */
#include "app/file_drop_target.h"

#include "app/file_picker.h"

namespace kelvane {

bool FileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) {
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const wxString& name : names) {
        paths.push_back(PathBytes(name));
    }
    return m_onDrop(paths);
}

}  // namespace kelvane

#pragma once

#include <wx/dnd.h>

#include <functional>
#include <string>
#include <vector>

namespace kelvane {

// Hands the paths of files and folders dropped on a window to `onDrop`, as the bytes the file
// system holds; `onDrop` answers whether it took them.
class FileDropTarget final : public wxFileDropTarget {
  public:
    explicit FileDropTarget(std::function<bool(const std::vector<std::string>&)> onDrop)
        : m_onDrop(std::move(onDrop)) {}

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;

  private:
    std::function<bool(const std::vector<std::string>&)> m_onDrop;
};

}  // namespace kelvane

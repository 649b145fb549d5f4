#pragma once

#include <wx/string.h>

#include <optional>
#include <string>
#include <vector>

class wxWindow;

namespace kelvane {

struct FilePick {
    std::vector<std::string> m_paths;  // full paths in the dialog's order; bytes, as on disk
    wxString m_strFolder;              // the one folder that holds them all
};

// The file-open dialog and the folder chooser. Both are modal over `parent`; nullopt means
// the user did not confirm a choice.
class FilePicker {
  public:
    virtual ~FilePicker() = default;

    // Several existing files; `filter` is in wx form ("description|patterns").
    virtual std::optional<FilePick> PickFiles(wxWindow* parent, const wxString& title,
                                              const wxString& filter,
                                              const wxString& startFolder) = 0;

    // A folder of the file system, as bytes.
    virtual std::optional<std::string> PickFolder(wxWindow* parent, const wxString& message) = 0;
};

// wxFileDialog and wxDirDialog.
class DialogFilePicker final : public FilePicker {
  public:
    std::optional<FilePick> PickFiles(wxWindow* parent, const wxString& title,
                                      const wxString& filter, const wxString& startFolder) override;
    std::optional<std::string> PickFolder(wxWindow* parent, const wxString& message) override;
};

}  // namespace kelvane

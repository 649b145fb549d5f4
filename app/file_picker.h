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

// A path the toolkit hands over, as the program keeps paths: on POSIX the bytes the file
// system holds (wx's file-name conversion undoes the one it made on the way in), on Windows
// UTF-8, which loses no character of a wide name (see platform/file_names.h).
std::string PathBytes(const wxString& path);
// The other way: file-system bytes as the toolkit takes a path; empty when they do not convert.
wxString PathText(const std::string& bytes);

// The file-open dialog and the folder chooser. Both are modal over `parent`; nullopt means
// the user did not confirm a choice.
class FilePicker {
  public:
    virtual ~FilePicker() = default;

    // Several existing files; `filter` is in wx form ("description|patterns").
    virtual std::optional<FilePick> PickFiles(wxWindow* parent, const wxString& title,
                                              const wxString& filter,
                                              const wxString& startFolder) = 0;

    // A folder of the file system, as bytes; the chooser opens in `startFolder`.
    virtual std::optional<std::string> PickFolder(wxWindow* parent, const wxString& message,
                                                  const wxString& startFolder) = 0;

    // A file to write, new or to be replaced (the dialog asks before replacing), as bytes.
    // `type` is the index of the filter's type shown first, and becomes the one chosen.
    virtual std::optional<std::string> PickSaveFile(wxWindow* parent, const wxString& title,
                                                    const wxString& filter,
                                                    const wxString& defaultName, int& type) = 0;
};

// wxFileDialog and wxDirDialog.
class DialogFilePicker final : public FilePicker {
  public:
    std::optional<FilePick> PickFiles(wxWindow* parent, const wxString& title,
                                      const wxString& filter, const wxString& startFolder) override;
    std::optional<std::string> PickFolder(wxWindow* parent, const wxString& message,
                                          const wxString& startFolder) override;
    std::optional<std::string> PickSaveFile(wxWindow* parent, const wxString& title,
                                            const wxString& filter, const wxString& defaultName,
                                            int& type) override;
};

}  // namespace kelvane

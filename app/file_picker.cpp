/*
 * Runs the toolkit's modal file and folder dialogs and turns a confirmed choice into path bytes
 * through PathBytes. Each dialog lives on the stack for one call, and a cancelled one yields
 * nullopt.
 */
#include "app/file_picker.h"

#include <wx/arrstr.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>

namespace kelvane {

std::optional<FilePick> DialogFilePicker::PickFiles(wxWindow* parent, const wxString& title,
                                                    const wxString& filter,
                                                    const wxString& startFolder) {
    wxFileDialog dialog(parent, title, startFolder, wxEmptyString, filter,
                        wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    wxArrayString paths;
    dialog.GetPaths(paths);
    FilePick pick;
    // Stays the toolkit's text, unlike the paths, and so has the type that startFolder takes.
    pick.m_strFolder = dialog.GetDirectory();
    for (const wxString& path : paths) {
        pick.m_paths.push_back(PathBytes(path));
    }
    return pick;
}

std::optional<std::string> DialogFilePicker::PickFolder(wxWindow* parent, const wxString& message,
                                                        const wxString& startFolder) {
    // GTK's chooser opened with no folder shows its "Recent" view, where Open stays greyed and
    // a typed path goes nowhere until the user first clicks a place.
    wxDirDialog dialog(parent, message, startFolder, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    // An OK that leaves no path counts as a cancel.
    if (dialog.ShowModal() != wxID_OK || dialog.GetPath().empty()) {
        return std::nullopt;
    }
    return PathBytes(dialog.GetPath());
}

std::optional<std::string> DialogFilePicker::PickSaveFile(wxWindow* parent, const wxString& title,
                                                          const wxString& filter,
                                                          const wxString& defaultName, int& type) {
    wxFileDialog dialog(parent, title, wxEmptyString, defaultName, filter,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // Has to come before ShowModal, so that the dialog opens on the caller's type.
    dialog.SetFilterIndex(type);
    if (dialog.ShowModal() != wxID_OK || dialog.GetPath().empty()) {
        return std::nullopt;
    }
    // Read back only after a confirmed choice, so a cancel leaves the caller's index alone.
    // Indexes count from 0: with "CSV|*.csv|Text|*.txt", choosing Text gives 1.
    type = dialog.GetFilterIndex();
    return PathBytes(dialog.GetPath());
}

}  // namespace kelvane

#pragma once

#include <wx/listctrl.h>

#include "core/file_list.h"

namespace kelvane {

// The result table: a virtual report view whose row i is entry i of the file list, so a list
// of any length shows at once; only the rows on screen are ever formatted. A row's tip is its
// file's full path, which the name column may cut.
class CResultList : public wxListCtrl {
  public:
    // `files` belongs to the caller and outlives the control.
    CResultList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                const FileList& files);

    // Rebuilds the rows from the file list: as many rows as entries, none selected.
    void Rebuild();

  private:
    wxString OnGetItemText(long item, long column) const override;
    // Narrows the name column so that the counts stay clear of the vertical scroll bar, and
    // gives it its width back when the bar goes.
    void FitColumns();
    // The full path of the row under the pointer as the tip of the window the pointer is in.
    void OnMouseMove(wxMouseEvent& event);
    long RowAtPointer() const;

    const FileList& m_files;
};

}  // namespace kelvane

#pragma once

#include <wx/listctrl.h>

#include <cstdint>
#include <vector>

#include "core/file_list.h"
#include "core/row_order.h"

class wxContextMenuEvent;

namespace kelvane {

// The result table: a virtual report view of the file list, so a list of any length shows at
// once; only the rows on screen are ever formatted. A click on a heading sorts the rows by
// that column; the file list itself stays in name order. A row's tip is its file's full
// path, which the name column may cut.
class CResultList : public wxListCtrl {
  public:
    // `files` belongs to the caller and outlives the control.
    CResultList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                const FileList& files);

    // Rebuilds the rows from the file list in the current sort: as many rows as entries,
    // none selected.
    void Rebuild();

    // What a click on the heading of `column` does (NextRowSort), rows rebuilt.
    void SortByColumn(int column);
    const RowSort& GetSort() const { return m_sort; }

    // The index in the file list of the entry shown on `row`; -1 for no such row.
    std::int64_t EntryOfRow(long row) const;

    // The selected rows, or every row when none is selected, in the table's order under the
    // headings: cells as shown, separated by tabs, each line ended by LF.
    wxString CopyText() const;

    // The context menu: copy, export.
    void FillContextMenu(wxMenu& menu) const;

    // The window the rows are drawn in: the list itself, or its child of the toolkit's own.
    wxWindow* RowWindow();
    // `exposed`, in RowWindow()'s client coordinates, grown to the whole of every row it
    // touches: a repaint during a count run paints whole rows.
    wxRect WholeRows(const wxRect& exposed) const;

  private:
    wxString OnGetItemText(long item, long column) const override;
    void OnColumnClick(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnRightDown(wxMouseEvent& event);
    // The count columns at their widths for the window's DPI and the name column over the
    // rest of the table's width, narrowed so that the counts stay clear of a vertical scroll
    // bar that takes room, and widened again when the bar goes.
    void FitColumns();
    // The full path of the row under the pointer as the tip of the window the pointer is in.
    void OnMouseMove(wxMouseEvent& event);
    long RowAtPointer() const;

    const FileList& m_files;
    RowSort m_sort;
    std::vector<std::int64_t> m_order;  // row -> entry; as many as the rows
    // Right presses seen on the table, and which of them has shown its menu: the generic list
    // of wx asks for a menu of its own on a press while no row is current, and lets the
    // toolkit ask again for the same press once that menu has closed.
    int m_nDpi;  // the window's, as the toolkit last told it: the count columns' widths follow
    std::uint64_t m_nRightPresses = 0;
    std::uint64_t m_nMenuPress = ~std::uint64_t{0};  // none yet
};

}  // namespace kelvane

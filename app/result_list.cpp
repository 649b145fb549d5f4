#include "app/result_list.h"

#include <wx/menu.h>

#include "app/resource_ids.h"
#include "app/ui_text.h"
#include "core/report.h"
#include "res/string_table.h"

namespace kelvane {
namespace {

struct ColumnSetup {
    int m_nHeading;
    wxListColumnFormat m_format;
    int m_nWidth;  // pixels
};

constexpr ColumnSetup kColumns[] = {
    {res::IDS_COL_NAME, wxLIST_FORMAT_LEFT, 200},    {res::IDS_COL_CODE, wxLIST_FORMAT_RIGHT, 80},
    {res::IDS_COL_COMMENT, wxLIST_FORMAT_RIGHT, 80}, {res::IDS_COL_BLANK, wxLIST_FORMAT_RIGHT, 60},
    {res::IDS_COL_TOTAL, wxLIST_FORMAT_RIGHT, 60},
};
constexpr long kColumnCount = 5;

}  // namespace

CResultList::CResultList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         const FileList& files)
    : wxListCtrl(parent, id, pos, size,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES | wxBORDER_STATIC),
      m_files(files) {
    SetBackgroundColour(*wxWHITE);
    SetTextColour(wxColour(0, 0, 130));
    for (const ColumnSetup& column : kColumns) {
        AppendColumn(UiText(column.m_nHeading), column.m_format, column.m_nWidth);
    }
}

void CResultList::Rebuild() {
    m_order = SortRows(m_files, m_sort);
    // Emptying first drops the selection and the scroll position with the old rows.
    DeleteAllItems();
    SetItemCount(static_cast<long>(m_order.size()));
    Refresh();
}

void CResultList::SortByColumn(int column) {
    m_sort = NextRowSort(m_sort, column);
    if (m_sort.m_nColumn == 0) {
        RemoveSortIndicator();
    } else {
        ShowSortIndicator(m_sort.m_nColumn, m_sort.m_bAscending);
    }
    Rebuild();
}

std::int64_t CResultList::EntryOfRow(long row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= m_order.size() ||
        m_order[static_cast<std::size_t>(row)] >= m_files.GetSize()) {
        return -1;
    }
    return m_order[static_cast<std::size_t>(row)];
}

wxString CResultList::CopyText() const {
    wxString text;
    for (long column = 0; column < kColumnCount; ++column) {
        text << (column == 0 ? "" : "\t") << UiText(kColumns[column].m_nHeading);
    }
    text << "\n";
    const auto appendRow = [&](long row) {
        for (long column = 0; column < kColumnCount; ++column) {
            text << (column == 0 ? "" : "\t") << OnGetItemText(row, column);
        }
        text << "\n";
    };
    long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row == -1) {
        for (long all = 0; all < GetItemCount(); ++all) {
            appendRow(all);
        }
        return text;
    }
    for (; row != -1; row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        appendRow(row);
    }
    return text;
}

void CResultList::FillContextMenu(wxMenu& menu) const {
    menu.Append(IDC_COPY_ROWS, UiText(res::IDS_MENU_COPY));
    menu.Append(IDC_EXPORT_CSV, UiText(res::IDS_MENU_EXPORT_CSV));
}

wxString CResultList::OnGetItemText(long item, long column) const {
    const std::int64_t index = EntryOfRow(item);
    if (index < 0 || column < 0 || column >= kColumnCount) {
        return wxString();
    }
    const FileEntry& entry = m_files.GetAt(index);
    if (column == 0) {
        return DisplayFileName(entry.m_strName, m_files.GetEncoding());
    }
    return Utf8Text(FormatResultRow(entry)[static_cast<std::size_t>(column)]);
}

void CResultList::OnColumnClick(wxListEvent& event) {
    SortByColumn(event.GetColumn());
}

void CResultList::OnContextMenu(wxContextMenuEvent&) {
    // Its commands travel up to the main window, which carries them out.
    wxMenu menu;
    FillContextMenu(menu);
    PopupMenu(&menu);
}

// clang-format off
wxBEGIN_EVENT_TABLE(CResultList, wxListCtrl)
    EVT_LIST_COL_CLICK(wxID_ANY, CResultList::OnColumnClick)
    EVT_CONTEXT_MENU(CResultList::OnContextMenu)
wxEND_EVENT_TABLE()
// clang-format on

}  // namespace kelvane

#include "app/result_list.h"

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
    // Emptying first drops the selection and the scroll position with the old rows.
    DeleteAllItems();
    SetItemCount(static_cast<long>(m_files.GetSize()));
    Refresh();
}

wxString CResultList::OnGetItemText(long item, long column) const {
    if (item < 0 || item >= m_files.GetSize() || column < 0 || column >= 5) {
        return wxString();
    }
    const FileEntry& entry = m_files.GetAt(item);
    if (column == 0) {
        return DisplayFileName(entry.m_strName, m_files.GetEncoding());
    }
    return Utf8Text(FormatResultRow(entry)[static_cast<std::size_t>(column)]);
}

}  // namespace kelvane

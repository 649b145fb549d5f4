#include "app/result_list.h"

#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <iterator>

#include "app/resource_ids.h"
#include "app/ui_text.h"
#include "core/report.h"
#include "platform/file_names.h"
#include "res/string_table.h"
#include "skin/pixel_scale.h"

namespace kelvane {
namespace {

// The look of each column, in the order of res::kColumnHeadings.
struct ColumnSetup {
    wxListColumnFormat m_format;
    int m_nWidth;  // pixels at 96 DPI; the name column's is where it starts, the rest it gets
};

constexpr ColumnSetup kColumns[] = {
    {wxLIST_FORMAT_LEFT, 200}, {wxLIST_FORMAT_RIGHT, 80}, {wxLIST_FORMAT_RIGHT, 80},
    {wxLIST_FORMAT_RIGHT, 60}, {wxLIST_FORMAT_RIGHT, 60},
};
constexpr long kColumnCount = 5;
static_assert(std::size(kColumns) == kColumnCount && res::kColumnHeadings.size() == kColumnCount);

// However narrow the name column gets, some of the name stays readable (pixels at 96 DPI).
constexpr int kNameColumnMinWidth = 40;

// The sort mark of a heading drawn by the toolkit's own header renderer (GTK draws the table
// itself, and its mark is an 8 x 4 triangle in the theme's shadow grey): the heading as the
// theme draws it, with the room it keeps for the mark at its right end, and over that mark an
// arrow of kArrowWidth pixels in the heading's text colour, pointing up for an ascending sort.
constexpr int kArrowWidth = 9;
constexpr int kArrowRoom = 12;  // the generic renderer's room for its mark: 3/2 of its width

class SortMarkRenderer final : public wxDelegateRendererNative {
  public:
    int DrawHeaderButton(wxWindow* win, wxDC& dc, const wxRect& rect, int flags,
                         wxHeaderSortIconType sortArrow, wxHeaderButtonParams* params) override {
        const int width =
            wxDelegateRendererNative::DrawHeaderButton(win, dc, rect, flags, sortArrow, params);
        if (sortArrow == wxHDR_SORT_ICON_NONE || rect.width < 2 * kArrowRoom) {
            return width;
        }
        const int half = kArrowWidth / 2;
        const int left = rect.x + rect.width - kArrowRoom - 1;
        const int middle = rect.y + rect.height / 2;
        const bool up = sortArrow == wxHDR_SORT_ICON_UP;
        const wxPoint corners[] = {
            {left, up ? middle + half / 2 : middle - half / 2},
            {left + kArrowWidth - 1, up ? middle + half / 2 : middle - half / 2},
            {left + half, up ? middle - half / 2 - 1 : middle + half / 2 + 1},
        };
        const wxColour ink = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
        dc.SetPen(wxPen(ink));
        dc.SetBrush(wxBrush(ink));
        dc.DrawPolygon(3, corners);
        return width;
    }
};

}  // namespace

CResultList::CResultList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         const FileList& files)
    : wxListCtrl(parent, id, pos, size,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES | wxBORDER_STATIC),
      m_files(files),
      m_nDpi(WindowDpi(*this)) {
    // Once for the program: the renderer serves every heading, and this table is the one.
    static const bool kMarkRendererSet = [] {
        delete wxRendererNative::Set(new SortMarkRenderer);
        return true;
    }();
    static_cast<void>(kMarkRendererSet);
    SetBackgroundColour(*wxWHITE);
    SetTextColour(wxColour(0, 0, 130));
    for (std::size_t column = 0; column < std::size(kColumns); ++column) {
        AppendColumn(UiText(res::kColumnHeadings[column]), kColumns[column].m_format,
                     ScalePixelsAt(m_nDpi, kColumns[column].m_nWidth));
    }
    // Where the toolkit draws the rows in a child window of its own (GTK), that child sees the
    // pointer; made at run time, so bound rather than tabled.
    Bind(wxEVT_MOTION, &CResultList::OnMouseMove, this);
    Bind(wxEVT_LIST_COL_CLICK, &CResultList::OnColumnClick, this);
    Bind(wxEVT_CONTEXT_MENU, &CResultList::OnContextMenu, this);
    Bind(wxEVT_RIGHT_DOWN, &CResultList::OnRightDown, this);
    // Moved to a monitor of another DPI, or resized with the window: the columns follow.
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        event.Skip();
        m_nDpi = event.GetNewDPI().y;
        FitColumns();
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        FitColumns();
    });
    for (wxWindow* child : GetChildren()) {
        child->Bind(wxEVT_MOTION, &CResultList::OnMouseMove, this);
        child->Bind(wxEVT_RIGHT_DOWN, &CResultList::OnRightDown, this);
    }
}

void CResultList::Rebuild() {
    m_order = SortRows(m_files, m_sort);
    // Emptying first drops the selection and the scroll position with the old rows.
    DeleteAllItems();
    SetItemCount(static_cast<long>(m_order.size()));
    FitColumns();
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
        text << (column == 0 ? "" : "\t")
             << UiText(res::kColumnHeadings[static_cast<std::size_t>(column)]);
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

wxWindow* CResultList::RowWindow() {
    // Beside the heading, the largest child is the one the rows are drawn in.
    wxWindow* rows = this;
    int area = 0;
    for (wxWindow* child : GetChildren()) {
        const wxSize size = child->GetSize();
        if (size.x * size.y > area) {
            area = size.x * size.y;
            rows = child;
        }
    }
    return rows;
}

wxRect CResultList::WholeRows(const wxRect& exposed) const {
    wxRect whole = exposed;
    const wxWindow* rows = const_cast<CResultList*>(this)->RowWindow();
    const long top = std::max(0L, GetTopItem());
    const long end = std::min<long>(GetItemCount(), top + GetCountPerPage() + 2);
    for (long row = top; row < end; ++row) {
        wxRect rect;
        if (!GetItemRect(row, rect)) {
            continue;
        }
        rect.SetPosition(rows->ScreenToClient(ClientToScreen(rect.GetPosition())));
        rect.x = 0;
        rect.width = std::max(rect.width, rows->GetClientSize().x);
        if (rect.Intersects(exposed)) {
            whole.Union(rect);
        }
    }
    return whole;
}

void CResultList::FitColumns() {
    int counts = 0;
    for (std::size_t column = 1; column < std::size(kColumns); ++column) {
        const int width = ScalePixelsAt(m_nDpi, kColumns[column].m_nWidth);
        counts += width;
        if (GetColumnWidth(static_cast<int>(column)) != width) {
            SetColumnWidth(static_cast<int>(column), width);
        }
    }
    // A scroll bar that takes room of its own (Windows, classic GTK) leaves a narrower client
    // area; GTK's overlay scroll bar leaves it whole and is drawn over the rows' right edge.
    const int whole = GetSize().x - GetWindowBorderSize().x;
    int room = GetClientSize().x;
    if (GetItemCount() > GetCountPerPage()) {
        room = std::min(room, whole - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
    }
    // The name column takes what the counts leave, so that the columns fill the table.
    const int name = std::max(room - counts, ScalePixelsAt(m_nDpi, kNameColumnMinWidth));
    if (GetColumnWidth(0) != name) {
        SetColumnWidth(0, name);
    }
}

long CResultList::RowAtPointer() const {
    const wxPoint pointer = ScreenToClient(wxGetMousePosition());
    const long top = std::max(0L, GetTopItem());
    const long end = std::min<long>(GetItemCount(), top + GetCountPerPage() + 1);
    for (long row = top; row < end; ++row) {
        wxRect rect;
        if (GetItemRect(row, rect) && rect.Contains(pointer)) {
            return row;
        }
    }
    return -1;
}

void CResultList::OnMouseMove(wxMouseEvent& event) {
    event.Skip();
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (window == nullptr) {
        return;
    }
    const long row = RowAtPointer();
    const std::int64_t entry = EntryOfRow(row);
    const wxString tip = entry >= 0
                             ? DisplayFilePath(m_files.GetAt(entry).Path(),
                                               PathEncoding(m_files.GetEncoding()), PathSeparator())
                             : wxString();
    // Set only on a change: setting a tip again hides the one showing and starts its delay anew.
    if (window->GetToolTipText() != tip) {
        if (tip.empty()) {
            window->UnsetToolTip();
        } else {
            window->SetToolTip(tip);
        }
    }
}

wxString CResultList::OnGetItemText(long item, long column) const {
    const std::int64_t index = EntryOfRow(item);
    if (index < 0 || column < 0 || column >= kColumnCount) {
        return wxString();
    }
    const FileEntry& entry = m_files.GetAt(index);
    if (column == 0) {
        return DisplayFileName(entry.Name(), m_files.GetEncoding());
    }
    return Utf8Text(FormatResultRow(entry)[static_cast<std::size_t>(column)]);
}

void CResultList::OnColumnClick(wxListEvent& event) {
    SortByColumn(event.GetColumn());
}

void CResultList::OnRightDown(wxMouseEvent& event) {
    event.Skip();
    ++m_nRightPresses;
}

void CResultList::OnContextMenu(wxContextMenuEvent& event) {
    // One press, one menu: a second one would open where the first was picked from and take
    // the next click anywhere as the press that closes it. A menu from the keyboard carries
    // no position and always opens.
    if (event.GetPosition() != wxDefaultPosition) {
        if (m_nMenuPress == m_nRightPresses) {
            return;
        }
        m_nMenuPress = m_nRightPresses;
    }
    // A row's tip left showing would cover the menu's items until the pointer went into the
    // menu: GTK hides a tip on a press only once the press is handled, and the menu runs its
    // loop inside that. The pointer's next move over a row sets the tip again.
    UnsetToolTip();
    for (wxWindow* child : GetChildren()) {
        child->UnsetToolTip();
    }
    // Its commands travel up to the main window, which carries them out.
    wxMenu menu;
    FillContextMenu(menu);
    PopupMenu(&menu);
}

}  // namespace kelvane

#pragma once

#include <cstdint>
#include <vector>

#include "core/file_list.h"

namespace kelvane {

// How the result table orders its rows. The file list itself always stays in name order; the
// table shows it through a row order.
struct RowSort {
    int m_nColumn = 0;  // 0 name, 1 code, 2 comment, 3 blank, 4 total
    bool m_bAscending = true;

    bool operator==(const RowSort&) const = default;
};

// The sort after a click on the heading of `column`: the name column gives the name order
// back; a count column sorts largest first, and a second click on it reverses that.
RowSort NextRowSort(const RowSort& current, int column);

// The list's indices in the order the table shows them. Entries with equal counts keep their
// name order in either direction.
std::vector<std::int64_t> SortRows(const FileList& list, const RowSort& sort);

}  // namespace kelvane

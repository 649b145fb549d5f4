/*
 * Orders table rows without touching the file list: NextRowSort works out the sort that follows a
 * heading click, and SortRows turns a sort into a permutation of list indices, where element r is
 * the list index shown in row r.
 */
#include "core/row_order.h"

#include <algorithm>
#include <numeric>

namespace kelvane {
namespace {

std::int64_t CountOf(const FileEntry& entry, int column) {
    switch (column) {
        case 1:
            return entry.m_counts.m_nCode;
        case 2:
            return entry.m_counts.m_nComment;
        case 3:
            return entry.m_counts.m_nBlank;
        // SortRows lets only columns 1 to 4 through, so this case stands for the total.
        default:
            return entry.m_counts.Total();
    }
}

}  // namespace

RowSort NextRowSort(const RowSort& current, int column) {
    if (column <= 0 || column > 4) {
        return RowSort{};
    }
    if (current.m_nColumn == column) {
        return RowSort{column, !current.m_bAscending};
    }
    return RowSort{column, false};
}

std::vector<std::int64_t> SortRows(const FileList& list, const RowSort& sort) {
    std::vector<std::int64_t> order(static_cast<std::size_t>(list.GetSize()));
    std::iota(order.begin(), order.end(), std::int64_t{0});
    if (sort.m_nColumn <= 0 || sort.m_nColumn > 4) {
        return order;
    }
    // The list is in name order, so a stable sort leaves ties in it.
    const auto before = [&](std::int64_t a, std::int64_t b) {
        const std::int64_t countA = CountOf(list.GetAt(a), sort.m_nColumn);
        const std::int64_t countB = CountOf(list.GetAt(b), sort.m_nColumn);
        // Both directions compare strictly, so equal counts are never "before" each other, as
        // stable_sort requires. Counts 5, 9, 5 give 1, 0, 2 descending and 0, 2, 1 ascending;
        // reversing one result to get the other would flip the ties.
        return sort.m_bAscending ? countA < countB : countA > countB;
    };
    std::stable_sort(order.begin(), order.end(), before);
    return order;
}

}  // namespace kelvane

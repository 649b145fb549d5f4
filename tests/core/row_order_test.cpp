/*
 * Checks how clicks on column headings change the sort, and the row order that follows. Each case
 * starts from a default RowSort, passes it through NextRowSort once per click, then has SortRows
 * turn the list and the final sort into row indexes. The list itself stays in name order, which is
 * what settles ties.
 */
#include "core/row_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

// In name order, as the list keeps them: a.c 5/1/0 (6), b.c 2/9/2 (13), c.c 5/0/3 (8),
// d.c 0/0/0 (0).
FileList FourFiles() {
    struct Row {
        const char* m_name;
        std::int64_t m_nCode, m_nComment, m_nBlank;
    };
    const Row rows[] = {{"a.c", 5, 1, 0}, {"b.c", 2, 9, 2}, {"c.c", 5, 0, 3}, {"d.c", 0, 0, 0}};
    FileList list(NameEncoding::Utf8);
    for (const Row& row : rows) {
        // Inserting at the current size appends, so the rows above must already be in name order.
        list.InsertAt(list.GetSize(), std::string("/s/") + row.m_name, row.m_name).m_counts = {
            row.m_nCode, row.m_nComment, row.m_nBlank};
    }
    return list;
}

struct ClickCase {
    const char* m_name;
    std::vector<int> m_clicks;  // heading columns, in turn
    RowSort m_sort;
    std::vector<std::int64_t> m_order;
};

TEST(RowOrder, HeadingClicksSortTheRows) {
    // Ties tell a stable sort from a reversed one: a.c and c.c both have 5 lines of code, so
    // ascending gives 3, 1, 0, 2, where reversing the descending order would end in 2, 0. Column 0
    // stays ascending when clicked again, and an unknown column such as 7 falls back to it.
    const ClickCase cases[] = {
        {"none", {}, {0, true}, {0, 1, 2, 3}},
        {"code: largest first, ties in name order", {1}, {1, false}, {0, 2, 1, 3}},
        {"code twice: smallest first, ties still in name order", {1, 1}, {1, true}, {3, 1, 0, 2}},
        {"code three times", {1, 1, 1}, {1, false}, {0, 2, 1, 3}},
        {"comment", {2}, {2, false}, {1, 0, 2, 3}},
        {"blank", {3}, {3, false}, {2, 1, 0, 3}},
        {"total", {4}, {4, false}, {1, 2, 0, 3}},
        {"total twice", {4, 4}, {4, true}, {3, 0, 2, 1}},
        {"another column starts largest first", {1, 1, 4}, {4, false}, {1, 2, 0, 3}},
        {"name gives the name order back", {4, 0}, {0, true}, {0, 1, 2, 3}},
        {"name twice keeps it", {1, 1, 0, 0}, {0, true}, {0, 1, 2, 3}},
        {"a column that does not exist", {1, 7}, {0, true}, {0, 1, 2, 3}},
    };
    const FileList list = FourFiles();
    for (const ClickCase& row : cases) {
        RowSort sort;
        for (const int column : row.m_clicks) {
            sort = NextRowSort(sort, column);
        }
        EXPECT_EQ(sort, row.m_sort) << row.m_name;
        EXPECT_EQ(SortRows(list, sort), row.m_order) << row.m_name;
    }
}

TEST(RowOrder, AnEmptyListHasNoRows) {
    EXPECT_TRUE(SortRows(FileList(NameEncoding::Utf8), RowSort{1, false}).empty());
}

}  // namespace
}  // namespace kelvane

/*
 * Turns a sort key into the order of a report's rows, for files and for folders. Files are ordered
 * through a vector of indices, so the FileList itself stays as it is: count keys go to SortRows by
 * table column, name and path keys are compared here. Folder rows are moved in place. Both lean on
 * input that is already in name or path order, which stable sorting keeps among equal keys.
 */
#include "cli/entry_order.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "core/row_order.h"
#include "core/word_lookup.h"

namespace kelvane {

namespace {

constexpr SortKeyRow kSortKeys[] = {
    {SortKey::Name, "name"},       {SortKey::Path, "path"},   {SortKey::Code, "code"},
    {SortKey::Comment, "comment"}, {SortKey::Blank, "blank"}, {SortKey::Total, "total"},
};

// The result table's column of a count key.
int ColumnOf(SortKey key) {
    switch (key) {
        case SortKey::Code:
            return 1;
        case SortKey::Comment:
            return 2;
        case SortKey::Blank:
            return 3;
        case SortKey::Total:
            return 4;
        case SortKey::Name:
        case SortKey::Path:
            break;
    }
    // 0 stands for no count column and sends OrderEntries on to its own comparison of names or
    // paths.
    return 0;
}

}  // namespace

std::span<const SortKeyRow> SortKeyTable() {
    return kSortKeys;
}

std::optional<SortKey> ParseSortKey(std::string_view name) {
    const SortKeyRow* row = FindRowByWord(SortKeyTable(), name, &SortKeyRow::m_strName);
    return row != nullptr ? std::optional(row->m_key) : std::nullopt;
}

std::vector<std::int64_t> OrderEntries(const FileList& list, SortKey key, bool reverse) {
    if (const int column = ColumnOf(key); column != 0) {
        return SortRows(list, RowSort{column, reverse});
    }
    std::vector<std::int64_t> order(static_cast<std::size_t>(list.GetSize()));
    std::iota(order.begin(), order.end(), std::int64_t{0});
    if (key == SortKey::Name && !reverse) {
        return order;  // the list's own order
    }
    const NameEncoding encoding = list.GetEncoding();
    // Paths are put together for each comparison, in two buffers of this thread's; two files
    // of one folder compare by what follows it, a folder's path ending at a character's end.
    std::string pathA;
    std::string pathB;
    const auto compare = [&](const FileEntry& a, const FileEntry& b) {
        if (key != SortKey::Path) {
            return CompareFileNames(a.Name(), b.Name(), encoding);
        }
        if (a.m_pFolder == b.m_pFolder) {
            return CompareFileNames(a.PathEnd(), b.PathEnd(), encoding);
        }
        // AppendPath adds to what the buffer holds, so the last comparison's path has to go first.
        pathA.clear();
        a.AppendPath(pathA);
        pathB.clear();
        b.AppendPath(pathB);
        return CompareFileNames(pathA, pathB, encoding);
    };
    std::stable_sort(order.begin(), order.end(), [&](std::int64_t a, std::int64_t b) {
        const int order = compare(list.GetAt(a), list.GetAt(b));
        // Reversing turns the test round, not the finished order, so that ties stay in list order:
        // names a, a, b at 0, 1, 2 come out as 2, 0, 1, not 2, 1, 0.
        return reverse ? order > 0 : order < 0;
    });
    return order;
}

void OrderFolders(std::vector<FolderSummary>& folders, SortKey key, bool reverse) {
    const auto count = [key](const FolderSummary& folder) {
        switch (key) {
            case SortKey::Code:
                return folder.m_counts.m_nCode;
            case SortKey::Comment:
                return folder.m_counts.m_nComment;
            case SortKey::Blank:
                return folder.m_counts.m_nBlank;
            case SortKey::Total:
                return folder.m_counts.Total();
            case SortKey::Name:
            case SortKey::Path:
                break;
        }
        return std::int64_t{0};
    };
    if (key == SortKey::Name || key == SortKey::Path) {
        // No sorting here: this is right only while the caller passes the rows in path order.
        if (reverse) {
            std::reverse(folders.begin(), folders.end());
        }
        return;
    }
    std::stable_sort(folders.begin(), folders.end(),
                     [&](const FolderSummary& a, const FolderSummary& b) {
                         // Counts 5, 9, 5 for folders a, b, c give b, a, c, and reversed a, c, b.
                         return reverse ? count(a) < count(b) : count(a) > count(b);
                     });
}

}  // namespace kelvane

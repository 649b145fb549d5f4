#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/file_list.h"
#include "core/folder_summary.h"

namespace kelvane {

// What the rows of a report are ordered by.
enum class SortKey { Name, Path, Code, Comment, Blank, Total };

struct SortKeyRow {
    SortKey m_key;
    std::string_view m_strName;
};

// The keys in the order help lists them; the first is the default.
std::span<const SortKeyRow> SortKeyTable();

std::optional<SortKey> ParseSortKey(std::string_view name);

// The list's indices in report order. Names and paths sort in the name order of the list,
// counts largest first; `reverse` turns the key's order round. Entries with equal keys keep
// their name order either way, so the result is the same on every machine.
std::vector<std::int64_t> OrderEntries(const FileList& list, SortKey key, bool reverse);

// Puts folder rows (in path order, as SummariseFolders gives them) in report order: by path
// for a name or path key, else by the count largest first; `reverse` turns the key's order
// round, and folders with equal counts keep their path order either way.
void OrderFolders(std::vector<FolderSummary>& folders, SortKey key, bool reverse);

}  // namespace kelvane

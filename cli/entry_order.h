#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/file_list.h"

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

}  // namespace kelvane

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/language.h"
#include "core/line_counts.h"
#include "core/text_encoding.h"

namespace kelvane {

// One listed file and its counts, 0, 0, 0 until it is counted.
struct FileEntry {
    std::string m_strPath;  // as the picker or the scan delivered it; bytes, never converted
    std::string m_strName;  // the file name without its folder; the sort key
    LineCounts m_counts{};
    // Where the path below the folder argument it was found under begins (that folder and a
    // separator stand before it); 0 for a file given by itself.
    std::uint32_t m_nRelative = 0;
    Language m_language = Language::Cpp;  // the language whose rule counts it
    // A folder listing gave it as a regular file, so counting may open it without a stat
    // first; false says nothing.
    bool m_bRegular = false;
};

// The one name order of the system: three-way (<0, 0, >0), ASCII letters folded to lower
// case, never splitting a multibyte character.
int CompareFileNames(std::string_view a, std::string_view b,
                     NameEncoding encoding = NameEncoding::Cp936);

// Entries in non-descending name order; entries with equal names stand in the reverse order
// of their insertion (most recent first).
class FileList {
  public:
    explicit FileList(NameEncoding encoding = NameEncoding::Cp936) : m_encoding(encoding) {}

    void RemoveAll();
    std::int64_t GetSize() const { return static_cast<std::int64_t>(m_entries.size()); }
    const FileEntry& GetAt(std::int64_t i) const { return m_entries[static_cast<std::size_t>(i)]; }
    FileEntry& ElementAt(std::int64_t i) { return m_entries[static_cast<std::size_t>(i)]; }
    void InsertAt(std::int64_t i, FileEntry entry);
    void InsertSorted(std::string path, std::string name);

    // Inserts every entry as if InsertSorted had been called for each in turn, in
    // O(N log N), sorting on up to `threads` threads. Counts of the given entries are kept as
    // they are.
    // With `placed` and an empty list, (*placed)[k] becomes the index the list gives
    // entries[k]; otherwise (or past 2^32 entries) `placed` is left empty.
    void InsertAllSorted(std::vector<FileEntry> entries, unsigned threads = 1,
                         std::vector<std::uint32_t>* placed = nullptr);

    NameEncoding GetEncoding() const { return m_encoding; }
    const std::vector<FileEntry>& Entries() const { return m_entries; }

  private:
    NameEncoding m_encoding;
    std::vector<FileEntry> m_entries;
};

}  // namespace kelvane

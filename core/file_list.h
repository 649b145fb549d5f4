#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/found_files.h"
#include "core/language.h"
#include "core/line_counts.h"
#include "core/text_encoding.h"

namespace kelvane {

class WorkerPool;

// One listed file and its counts, 0, 0, 0 until it is counted. Its path and name are views
// into the bytes of the list that holds it (see FileRef): valid while that list or a copy of
// it lives, wherever the list is moved.
struct FileEntry : FileRef {
    LineCounts m_counts{};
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
    // Inserts a copy of `original` (its path, name, counts and the rest) at `i`; it may be an
    // entry of this very list.
    FileEntry& InsertAt(std::int64_t i, const FileEntry& original);
    // Inserts a new entry for `path` named `name` at `i`; `relative` as FileRef::RelativeStart.
    FileEntry& InsertAt(std::int64_t i, std::string_view path, std::string_view name,
                        std::size_t relative = 0);
    void InsertSorted(std::string_view path, std::string_view name);

    // Inserts every file as if InsertSorted had been called for each in turn, in
    // O(N log N), sorting on up to `threads` threads; the files' bytes become the list's.
    // With `placed` and an empty list, (*placed)[k] becomes the index the list gives
    // found[k]; otherwise (or past 2^32 files) `placed` is left empty. With `pool`, the
    // threads come from it.
    void InsertAllSorted(FoundFiles found, unsigned threads = 1,
                         std::vector<std::uint32_t>* placed = nullptr, WorkerPool* pool = nullptr);

    NameEncoding GetEncoding() const { return m_encoding; }
    const std::vector<FileEntry>& Entries() const { return m_entries; }

  private:
    // Inserts `entry`, whose bytes are the list's, at `i`.
    FileEntry& Insert(std::int64_t i, const FileEntry& entry);

    NameEncoding m_encoding;
    std::vector<FileEntry> m_entries;
    TextStore m_text;  // the bytes of the entries' paths and names
};

}  // namespace kelvane

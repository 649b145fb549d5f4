#include "core/file_list.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

namespace kelvane {

namespace {

// Code page 936 puts the full-width Latin letters at 0xA3C1..0xA3DA (upper case) and
// 0xA3E1..0xA3FA (lower case); every other double-byte character, Chinese ones included,
// is its own upper case.
constexpr std::uint32_t kFullWidthLowerFirst = 0xA3E1;
constexpr std::uint32_t kFullWidthLowerLast = 0xA3FA;
constexpr std::uint32_t kFullWidthCaseOffset = 0x20;

// The comparison value of the character at text[pos]; its length goes to `length`. The end
// of the text has the value 0.
std::uint32_t CharValue(std::string_view text, std::size_t pos, NameEncoding encoding,
                        std::size_t& length) {
    if (pos >= text.size()) {
        length = 0;
        return 0;
    }
    length = CharLength(text, pos, encoding);
    if (length == 1) {
        return static_cast<unsigned char>(FoldAsciiLetter(text[pos]));
    }
    // Multibyte characters compare by their bytes read as a big-endian number; for UTF-8
    // that keeps code point order, for code page 936 it is lead * 256 + trail.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        value = (value << 8) | static_cast<unsigned char>(text[pos + i]);
    }
    if (encoding == NameEncoding::Cp936 && value >= kFullWidthLowerFirst &&
        value <= kFullWidthLowerLast) {
        value -= kFullWidthCaseOffset;
    }
    return value;
}

bool NameLess(const FileEntry& a, const FileEntry& b, NameEncoding encoding) {
    return CompareFileNames(a.m_strName, b.m_strName, encoding) < 0;
}

}  // namespace

int CompareFileNames(std::string_view a, std::string_view b, NameEncoding encoding) {
    std::size_t posA = 0;
    std::size_t posB = 0;
    while (posA < a.size() || posB < b.size()) {
        std::size_t lengthA = 0;
        std::size_t lengthB = 0;
        const std::uint32_t valueA = CharValue(a, posA, encoding, lengthA);
        const std::uint32_t valueB = CharValue(b, posB, encoding, lengthB);
        if (valueA != valueB) {
            return valueA < valueB ? -1 : 1;
        }
        posA += lengthA;
        posB += lengthB;
    }
    return 0;
}

void FileList::RemoveAll() {
    std::vector<FileEntry>().swap(m_entries);
}

void FileList::InsertAt(std::int64_t i, FileEntry entry) {
    // An index outside 0..count is a caller's fault; it lands at the nearer end instead of
    // writing outside the list.
    const std::int64_t index = std::clamp<std::int64_t>(i, 0, GetSize());
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
}

void FileList::InsertSorted(std::string path, std::string name) {
    FileEntry entry;
    entry.m_strPath = std::move(path);
    entry.m_strName = std::move(name);
    // The first entry not less than the new name: before all equal names, so the most recent
    // of equal names stands first.
    const auto place = std::lower_bound(
        m_entries.begin(), m_entries.end(), entry,
        [this](const FileEntry& a, const FileEntry& b) { return NameLess(a, b, m_encoding); });
    m_entries.insert(place, std::move(entry));
}

void FileList::InsertAllSorted(std::vector<FileEntry> entries) {
    if (entries.empty()) {
        return;
    }
    const auto less = [this](const FileEntry& a, const FileEntry& b) {
        return NameLess(a, b, m_encoding);
    };
    // Successive insertions put each new entry before every equal one already present, so
    // among equal names the batch comes first, in reverse order of its own insertion: a
    // stable sort of the reversed batch, merged in front of equal existing entries. The sort
    // orders positions, not entries, so that its scratch space is a word per file rather
    // than a second copy of a list that may hold millions of files.
    const std::size_t count = entries.size();
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) {
        order[i] = count - 1 - i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return less(entries[a], entries[b]); });
    // Moves entries[order[i]] to i, one cycle of the permutation at a time.
    for (std::size_t start = 0; start < count; ++start) {
        if (order[start] == start) {
            continue;
        }
        FileEntry carried = std::move(entries[start]);
        std::size_t at = start;
        while (order[at] != start) {
            const std::size_t from = order[at];
            entries[at] = std::move(entries[from]);
            order[at] = at;
            at = from;
        }
        entries[at] = std::move(carried);
        order[at] = at;
    }
    if (m_entries.empty()) {
        m_entries = std::move(entries);
        return;
    }
    std::vector<FileEntry> merged;
    merged.reserve(count + m_entries.size());
    std::merge(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()),
               std::make_move_iterator(m_entries.begin()), std::make_move_iterator(m_entries.end()),
               std::back_inserter(merged), less);
    m_entries = std::move(merged);
}

}  // namespace kelvane

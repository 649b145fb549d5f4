#include "core/file_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

#include "core/parallel_for.h"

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

bool NameLess(const FileRef& a, const FileRef& b, NameEncoding encoding) {
    return CompareFileNames(a.Name(), b.Name(), encoding) < 0;
}

// The sort key of a name: its first kKeyBytes bytes, while they are ASCII, folded as the
// name order folds them, in the high bytes of a word, most significant first. A byte at or
// above 0x80 ends them with a byte 0x80 (every character that starts there compares above
// every ASCII one), the name's end with zeros (the end compares as 0, and so as a NUL). The
// low byte is 0 when the name ends within the key bytes, so that the key is all of it.
// Keys whose high bytes differ order their names; equal keys with low bytes 0 are equal
// names; other equal keys say nothing, and the names decide.
constexpr std::size_t kKeyBytes = 7;
constexpr std::uint64_t kKeyNameGoesOn = 1;

std::uint64_t NameKey(std::string_view name) {
    std::uint64_t key = 0;
    const std::size_t bytes = std::min(name.size(), kKeyBytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        const unsigned shift = static_cast<unsigned>(8 * (kKeyBytes - i));
        if (byte >= 0x80) {
            return key | (std::uint64_t{0x80} << shift) | kKeyNameGoesOn;
        }
        key |= std::uint64_t{static_cast<unsigned char>(FoldAsciiLetter(name[i]))} << shift;
    }
    return name.size() > kKeyBytes ? key | kKeyNameGoesOn : key;
}

// A file's place in the batch beside its name's key, so that most comparisons of the sort
// read neither the file nor its name, and the runs it merges lie side by side in memory.
// The key is kept as two halves so that with 32-bit places an element takes 12 bytes.
template <class Index>
struct KeyedPlace {
    std::uint32_t m_nKeyHigh;
    std::uint32_t m_nKeyLow;
    Index m_nIndex;

    std::uint64_t Key() const { return (std::uint64_t{m_nKeyHigh} << 32) | m_nKeyLow; }
};

// The name order on keyed places of `files`.
template <class Index>
class KeyedLess {
  public:
    KeyedLess(const std::vector<FileEntry>& files, NameEncoding encoding)
        : m_files(files), m_encoding(encoding) {}

    bool operator()(const KeyedPlace<Index>& a, const KeyedPlace<Index>& b) const {
        const std::uint64_t keyA = a.Key();
        const std::uint64_t keyB = b.Key();
        if (((keyA ^ keyB) >> 8) != 0) {
            return keyA < keyB;
        }
        if (((keyA | keyB) & kKeyNameGoesOn) == 0) {
            return false;
        }
        return NameLess(m_files[a.m_nIndex], m_files[b.m_nIndex], m_encoding);
    }

  private:
    const std::vector<FileEntry>& m_files;
    NameEncoding m_encoding;
};

// Runs task(0) .. task(count - 1) side by side, on the calling thread and up to count - 1
// more. The tasks sort and merge in place or into room made beforehand: they allocate
// nothing, so the run cannot stop on the way.
template <class Task>
void RunTasks(std::size_t count, const Task& task, WorkerPool* pool) {
    static_cast<void>(ParallelForEach(
        count, static_cast<unsigned>(count), [&task](std::size_t i) { task(i); }, pool));
}

// Below this many positions a run is not worth a thread of its own: sorting them takes less
// than waking one.
constexpr std::size_t kMinRun = 4096;

template <class Index>
typename std::vector<Index>::iterator At(std::vector<Index>& v, std::size_t i) {
    return v.begin() + static_cast<std::ptrdiff_t>(i);
}

// A stable sort of [first, last) by `less`, with room for as many places at `buffer`: a
// radix sort by the keys' high bytes, a byte a pass from the least significant (each pass
// stable, and one that would move nothing skipped), then a comparison sort of each run of
// equal high bytes in which some name goes on past its key, where the names decide. Most
// names never need their bytes read.
template <class Index>
void SortKeyed(KeyedPlace<Index>* first, KeyedPlace<Index>* last, KeyedPlace<Index>* buffer,
               const KeyedLess<Index>& less) {
    constexpr unsigned kDigits = 7;  // the key bytes above the low one
    const std::size_t count = static_cast<std::size_t>(last - first);
    const auto digit = [](const KeyedPlace<Index>& place, unsigned d) {
        return static_cast<std::size_t>((place.Key() >> (8 * (d + 1))) & 0xFF);
    };
    std::array<std::array<std::size_t, 256>, kDigits> starts{};
    for (const KeyedPlace<Index>* place = first; place != last; ++place) {
        for (unsigned d = 0; d < kDigits; ++d) {
            ++starts[d][digit(*place, d)];
        }
    }
    KeyedPlace<Index>* from = first;
    KeyedPlace<Index>* to = buffer;
    for (unsigned d = 0; d < kDigits; ++d) {
        std::array<std::size_t, 256>& start = starts[d];
        if (std::find(start.begin(), start.end(), count) != start.end()) {
            continue;
        }
        std::size_t sum = 0;
        for (std::size_t& bucket : start) {
            sum += std::exchange(bucket, sum);
        }
        for (std::size_t i = 0; i < count; ++i) {
            to[start[digit(from[i], d)]++] = from[i];
        }
        std::swap(from, to);
    }
    if (from != first) {
        std::copy(from, from + count, first);
    }
    for (std::size_t begin = 0; begin < count;) {
        const std::uint64_t high = first[begin].Key() >> 8;
        bool goesOn = false;
        std::size_t end = begin;
        for (; end < count && (first[end].Key() >> 8) == high; ++end) {
            goesOn = goesOn || (first[end].Key() & kKeyNameGoesOn) != 0;
        }
        if (goesOn && end - begin > 1) {
            std::stable_sort(first + begin, first + end, less);
        }
        begin = end;
    }
}

// A stable sort of `order` by `less`, on up to `threads` threads: runs sorted side by side,
// then merged in pairs, a round at a time. std::merge takes from the left run first among
// equals, so the result is that of one stable sort of the whole.
template <class Index>
void StableSortPositions(std::vector<KeyedPlace<Index>>& order, const KeyedLess<Index>& less,
                         unsigned threads, WorkerPool* pool) {
    const std::size_t count = order.size();
    const std::size_t runs =
        std::min<std::size_t>(std::max(threads, 1U), std::max<std::size_t>(1, count / kMinRun));
    // Room for the radix passes of each run, then for each round of merges.
    std::vector<KeyedPlace<Index>> scratch(count);
    if (runs <= 1) {
        SortKeyed(order.data(), order.data() + count, scratch.data(), less);
        return;
    }
    // Run r is [bounds[r], bounds[r + 1]).
    std::vector<std::size_t> bounds(runs + 1);
    for (std::size_t r = 0; r <= runs; ++r) {
        bounds[r] = count * r / runs;
    }
    RunTasks(
        runs,
        [&](std::size_t r) {
            SortKeyed(order.data() + bounds[r], order.data() + bounds[r + 1],
                      scratch.data() + bounds[r], less);
        },
        pool);
    while (bounds.size() > 2) {
        const std::size_t current = bounds.size() - 1;
        RunTasks((current + 1) / 2,
                 [&](std::size_t pair) {
                     const std::size_t low = bounds[2 * pair];
                     if (2 * pair + 1 == current) {
                         std::copy(At(order, low), order.end(),
                                   At(scratch, low));  // the odd one out
                         return;
                     }
                     const std::size_t middle = bounds[2 * pair + 1];
                     const std::size_t high = bounds[2 * pair + 2];
                     std::merge(At(order, low), At(order, middle), At(order, middle),
                                At(order, high), At(scratch, low), less);
                 },
                 pool);
        std::vector<std::size_t> merged;
        for (std::size_t r = 0; r < bounds.size(); r += 2) {
            merged.push_back(bounds[r]);
        }
        if (merged.back() != count) {
            merged.push_back(count);
        }
        bounds = std::move(merged);
        order.swap(scratch);
    }
}

// Puts `entries` in a stable name order of their reverse, where they stand; with `placed`,
// (*placed)[k] becomes the index that entries[k] goes to. The sort orders keyed places, a
// small element or two per entry as its scratch space, and the entries then move along the
// cycles of the order, so that no second list of them is ever made: the list may hold
// millions.
template <class Index>
void SortReversed(std::vector<FileEntry>& entries, NameEncoding encoding, unsigned threads,
                  WorkerPool* pool, std::vector<std::uint32_t>* placed) {
    const std::size_t count = entries.size();
    std::vector<KeyedPlace<Index>> order(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t index = count - 1 - i;
        const std::uint64_t key = NameKey(entries[index].Name());
        order[i] = {static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key),
                    static_cast<Index>(index)};
    }
    StableSortPositions(order, KeyedLess<Index>(entries, encoding), threads, pool);
    if (placed != nullptr) {
        placed->resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            (*placed)[order[i].m_nIndex] = static_cast<std::uint32_t>(i);
        }
    }
    // Position i takes the entry from order[i]; a position that has its entry points at itself.
    for (std::size_t start = 0; start < count; ++start) {
        if (order[start].m_nIndex == start) {
            continue;
        }
        const FileEntry held = entries[start];
        for (std::size_t at = start;;) {
            const std::size_t from = order[at].m_nIndex;
            order[at].m_nIndex = static_cast<Index>(at);
            if (from == start) {
                entries[at] = held;
                break;
            }
            entries[at] = entries[from];
            at = from;
        }
    }
}

}  // namespace

int CompareFileNames(std::string_view a, std::string_view b, NameEncoding encoding) {
    std::size_t posA = 0;
    std::size_t posB = 0;
    // Below 0x80 a byte is a character of its own in every encoding here, and the walk stands
    // at a character's start: such bytes compare without the walk.
    for (const std::size_t common = std::min(a.size(), b.size()); posA < common; ++posA) {
        const auto byteA = static_cast<unsigned char>(a[posA]);
        const auto byteB = static_cast<unsigned char>(b[posA]);
        if ((byteA | byteB) >= 0x80) {
            break;
        }
        const auto valueA = static_cast<unsigned char>(FoldAsciiLetter(a[posA]));
        const auto valueB = static_cast<unsigned char>(FoldAsciiLetter(b[posA]));
        if (valueA != valueB) {
            return valueA < valueB ? -1 : 1;
        }
    }
    if (posA == a.size() || posA == b.size()) {
        // One name ends here. Any character after it in the other compares above the end's 0
        // but a NUL byte, which the walk takes on.
        if (a.size() == b.size()) {
            return 0;
        }
        const bool aLonger = a.size() > b.size();
        if ((aLonger ? a : b)[posA] != '\0') {
            return aLonger ? 1 : -1;
        }
    }
    posB = posA;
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
    m_text.Clear();
}

FileEntry& FileList::InsertAt(std::int64_t i, const FileEntry& original) {
    // Read before the insertion, which moves the entries of this list that `original` may be.
    FileEntry entry{KeepFile(m_text, original.Path(), original.Name(), original.RelativeStart())};
    entry.m_counts = original.m_counts;
    entry.m_language = original.m_language;
    entry.m_bRegular = original.m_bRegular;
    entry.m_bNamed = original.m_bNamed;
    return Insert(i, entry);
}

FileEntry& FileList::InsertAt(std::int64_t i, std::string_view path, std::string_view name,
                              std::size_t relative) {
    return Insert(i, FileEntry{KeepFile(m_text, path, name, relative)});
}

FileEntry& FileList::Insert(std::int64_t i, const FileEntry& entry) {
    // An index outside 0..count is a caller's fault; it lands at the nearer end instead of
    // writing outside the list.
    const std::int64_t index = std::clamp<std::int64_t>(i, 0, GetSize());
    return *m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(index), entry);
}

void FileList::InsertSorted(std::string_view path, std::string_view name) {
    // The first entry not less than the new name: before all equal names, so the most recent
    // of equal names stands first.
    const auto place = std::lower_bound(m_entries.begin(), m_entries.end(), name,
                                        [this](const FileEntry& a, std::string_view b) {
                                            return CompareFileNames(a.Name(), b, m_encoding) < 0;
                                        });
    InsertAt(place - m_entries.begin(), path, name);
}

void FileList::InsertAllSorted(FoundFiles found, unsigned threads,
                               std::vector<std::uint32_t>* placed, WorkerPool* pool) {
    if (placed != nullptr) {
        placed->clear();
    }
    if (found.Empty()) {
        return;
    }
    const auto less = [this](const FileRef& a, const FileRef& b) {
        return NameLess(a, b, m_encoding);
    };
    // Successive insertions put each new entry before every equal one already present, so
    // among equal names the batch comes first, in reverse order of its own insertion: a
    // stable sort of the reversed batch, merged in front of equal existing entries. The
    // entries are made in the order found and the files go before the sort, so that the
    // files, the entries and the sort's scratch space never stand side by side.
    std::vector<FileRef>& files = found.Files();
    const std::size_t count = files.size();
    std::vector<FileEntry> entries;
    entries.reserve(count);
    for (const FileRef& file : files) {
        entries.push_back(FileEntry{file});
    }
    std::vector<FileRef>().swap(files);
    std::vector<std::uint32_t>* const ownPlaces = m_entries.empty() ? placed : nullptr;
    if (count <= std::numeric_limits<std::uint32_t>::max()) {
        SortReversed<std::uint32_t>(entries, m_encoding, threads, pool, ownPlaces);
    } else {
        SortReversed<std::size_t>(entries, m_encoding, threads, pool, nullptr);
    }
    m_text.Adopt(std::move(found.Text()));
    if (m_entries.empty()) {
        m_entries = std::move(entries);
        return;
    }
    std::vector<FileEntry> merged;
    merged.reserve(count + m_entries.size());
    std::merge(entries.begin(), entries.end(), m_entries.begin(), m_entries.end(),
               std::back_inserter(merged), less);
    m_entries = std::move(merged);
}

}  // namespace kelvane

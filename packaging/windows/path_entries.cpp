/*
 * Cuts a `;`-separated list into views with Entries and compares each one with the folder through
 * SameFolder, which works on the Bare forms. The stripped text serves the comparison only; what is
 * kept goes out as it stood.
 */
#include "packaging/windows/path_entries.h"

#include <windows.h>

#include <vector>

namespace kelvane {
namespace {

// The quotes go first, so that separators inside them are reached: "C:\Bin\" in quotes gives
// C:\Bin. One character is left, so a lone separator is not emptied.
std::wstring_view Bare(std::wstring_view entry) {
    if (entry.size() >= 2 && entry.front() == L'"' && entry.back() == L'"') {
        entry = entry.substr(1, entry.size() - 2);
    }
    while (entry.size() > 1 && (entry.back() == L'\\' || entry.back() == L'/')) {
        entry.remove_suffix(1);
    }
    return entry;
}

bool SameFolder(std::wstring_view entry, std::wstring_view folder) {
    const std::wstring_view a = Bare(entry);
    const std::wstring_view b = Bare(folder);
    // An empty entry matches nothing, so removing a folder leaves empty entries in place.
    return !a.empty() && CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::vector<std::wstring_view> Entries(std::wstring_view path) {
    std::vector<std::wstring_view> entries;
    // "a;;b" gives "a", "" and "b"; an empty path gives one empty entry.
    for (std::size_t start = 0;;) {
        const std::size_t end = path.find(L';', start);
        entries.push_back(path.substr(start, end == std::wstring_view::npos ? end : end - start));
        if (end == std::wstring_view::npos) {
            return entries;
        }
        start = end + 1;
    }
}

}  // namespace

std::wstring PathWithFolder(std::wstring_view path, std::wstring_view folder) {
    for (const std::wstring_view entry : Entries(path)) {
        if (SameFolder(entry, folder)) {
            return std::wstring(path);
        }
    }
    std::wstring out(path);
    if (!out.empty() && out.back() != L';') {
        out += L';';
    }
    out += folder;
    return out;
}

std::wstring PathWithoutFolder(std::wstring_view path, std::wstring_view folder) {
    std::wstring out;
    bool first = true;
    for (const std::wstring_view entry : Entries(path)) {
        if (SameFolder(entry, folder)) {
            continue;
        }
        // `out.empty()` would not do here: ";a" starts with an empty entry, whose separator must
        // be kept.
        if (!first) {
            out += L';';
        }
        out += entry;
        first = false;
    }
    return out;
}

}  // namespace kelvane

#include "core/folder_summary.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace kelvane {

namespace {

bool IsSeparator(char ch, std::string_view separators) {
    return separators.find(ch) != std::string_view::npos;
}

// Where the levels of the folder of a file not found below a folder argument (named by itself,
// listed) begin: behind the path's root and its leading "." and ".." names, so that
// "./src/x/" and "../src/x/" go to "./src" and "../src" at depth 1, as "src/x/" goes to "src".
std::size_t OwnLevelsStart(std::string_view folder, std::string_view separators) {
    std::size_t pos = 0;
    for (;;) {
        while (pos < folder.size() && IsSeparator(folder[pos], separators)) {
            ++pos;
        }
        const std::size_t end = folder.find_first_of(separators, pos);
        if (end == std::string_view::npos) {
            return pos;
        }
        const std::string_view name = folder.substr(pos, end - pos);
        if (name != "." && name != "..") {
            return pos;
        }
        pos = end + 1;
    }
}

// The folder an entry's row goes to, as a path without its trailing separators.
std::string_view FolderKey(const FileEntry& entry, unsigned depth, std::string_view separators) {
    std::string_view folder = entry.Folder();
    if (!entry.m_bNameEndsPath) {
        // The folder's path is the whole path: the name is the part behind its last separator.
        const std::size_t last = folder.find_last_of(separators);
        folder = folder.substr(0, last == std::string_view::npos ? 0 : last + 1);
    }
    std::size_t end = folder.size();
    const std::size_t relative = std::min(entry.RelativeStart(), folder.size());
    if (depth > 0) {
        // Cut after the separator that ends the name `depth` levels below the argument.
        unsigned level = 0;
        for (std::size_t i = relative > 0 ? relative : OwnLevelsStart(folder, separators);
             i < folder.size(); ++i) {
            if (IsSeparator(folder[i], separators) && ++level == depth) {
                end = i + 1;
                break;
            }
        }
    }
    while (end > 1 && IsSeparator(folder[end - 1], separators)) {
        --end;
    }
    return end == 0 ? std::string_view(".") : folder.substr(0, end);
}

// The next name of `path` from `pos` on, up to a separator; `pos` moves past it.
std::string_view NextName(std::string_view path, std::size_t& pos, std::string_view separators) {
    const std::size_t start = pos;
    const std::size_t end = std::min(path.find_first_of(separators, start), path.size());
    pos = end < path.size() ? end + 1 : end;
    return path.substr(start, end - start);
}

}  // namespace

bool FolderPathBefore(std::string_view a, std::string_view b, std::string_view separators,
                      NameEncoding encoding) {
    std::size_t posA = 0;
    std::size_t posB = 0;
    while (posA < a.size() && posB < b.size()) {
        const std::string_view nameA = NextName(a, posA, separators);
        const std::string_view nameB = NextName(b, posB, separators);
        if (const int order = CompareFileNames(nameA, nameB, encoding); order != 0) {
            return order < 0;
        }
        // Names equal but for case: their bytes decide, so that no two folders tie.
        if (nameA != nameB) {
            return nameA < nameB;
        }
    }
    if (posA < a.size() || posB < b.size()) {
        return posB < b.size();  // the shorter path is the ancestor
    }
    return a < b;  // equal names, other separators
}

std::vector<FolderSummary> SummariseFolders(const FileList& list, unsigned depth,
                                            std::string_view separators) {
    // First the sums per folder record, which many entries share, in the order the list first
    // names each: the keys are then made once a record, not once a file.
    struct RecordSums {
        const FileEntry* m_pFirst;
        std::int64_t m_nFiles;
        LineCounts m_counts;
    };
    std::vector<RecordSums> records;
    std::unordered_map<const FileFolder*, std::size_t> recordIndex;
    for (const FileEntry& entry : list.Entries()) {
        // A record that holds a whole path is one file's alone.
        std::size_t index = records.size();
        if (entry.m_bNameEndsPath) {
            index = recordIndex.try_emplace(entry.m_pFolder, records.size()).first->second;
        }
        if (index == records.size()) {
            records.push_back({&entry, 0, {}});
        }
        RecordSums& sums = records[index];
        ++sums.m_nFiles;
        sums.m_counts += entry.m_counts;
    }

    const NameEncoding encoding = list.GetEncoding();
    const auto before = [separators, encoding](std::string_view a, std::string_view b) {
        return FolderPathBefore(a, b, separators, encoding);
    };
    std::map<std::string_view, FolderSummary, decltype(before)> folders(before);
    for (const RecordSums& record : records) {
        const std::string_view key = FolderKey(*record.m_pFirst, depth, separators);
        auto found = folders.find(key);
        if (found == folders.end()) {
            found = folders.emplace(key, FolderSummary{std::string(key), 0, {}}).first;
        }
        found->second.m_nFiles += record.m_nFiles;
        found->second.m_counts += record.m_counts;
    }
    std::vector<FolderSummary> summaries;
    summaries.reserve(folders.size());
    for (auto& [key, summary] : folders) {
        summaries.push_back(std::move(summary));
    }
    return summaries;
}

}  // namespace kelvane

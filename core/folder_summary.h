#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_list.h"
#include "core/line_counts.h"

namespace kelvane {

// The sums of the files that one folder holds, with those of its sub-folders that lie deeper
// than the report goes.
struct FolderSummary {
    // The folder as its files' paths name it, without a trailing separator; "." for files
    // named without a folder.
    std::string m_strPath;
    std::int64_t m_nFiles = 0;
    LineCounts m_counts;
};

// Each entry goes to the folder that holds it; with `depth` > 0, a folder more than `depth`
// levels below the folder argument its file was found under goes into its ancestor at that
// depth (for a file named by itself or listed, the levels of its path as given, behind its
// root and its leading "." and ".." names). `separators` are the bytes that end
// a folder's name in a path. The folders come in path order, one name after the other, so a
// folder stands before those inside it; the files and counts of all of them add up to the
// list's. Made on the calling thread alone, so the order is the same however the list was
// counted.
std::vector<FolderSummary> SummariseFolders(const FileList& list, unsigned depth,
                                            std::string_view separators);

// Whether folder `a` stands before `b` in that path order.
bool FolderPathBefore(std::string_view a, std::string_view b, std::string_view separators,
                      NameEncoding encoding);

}  // namespace kelvane

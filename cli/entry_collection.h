#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "core/file_list.h"
#include "core/folder_scan.h"

namespace kelvane {

class WorkerPool;

// What collecting found besides the entries.
struct Collected {
    bool m_bAllFound = true;  // false: an argument does not exist (exit status 2)
    bool m_bAllRead = true;   // false: a named folder, or part of a tree, could not be read
    // Folders inside the trees passed over because they could not be read, told at the end.
    std::size_t m_nUnreadableFolders = 0;
    ExcludeHits m_excludeHits;  // which excludes left something out, in every scan and listing
    // What --git listings left out, told at the end in a note.
    std::size_t m_nNotInWorkTree = 0;
    std::size_t m_nSubmodules = 0;
    bool m_bRecursedSubmodules = false;
    // Files passed over whose extension a counted language commonly uses: m_watched[i]'s
    // extension m_watchedCounts[i] times (shorter when the last ones had none).
    std::vector<WatchedExtension> m_watched;
    std::vector<std::size_t> m_watchedCounts;
    Language m_extLanguage = Language::Cpp;  // the one --ext without "L=" adds to
    // With --lang all: files passed over because no language takes them, excluded ones not
    // among them.
    std::size_t m_nUnknownFiles = 0;
    // The list's indexes in the order the files were found: counted in that order, the files
    // of one folder come one after another.
    std::vector<std::uint32_t> m_countOrder;
};

// Reads a list of paths, one a line or NUL-separated; empty ones are passed over. A line's
// CR before its LF is dropped, as a list written on Windows has one; each entry is taken
// as PathFromList (platform/file_names.h) gives it. False when reading failed.
bool ReadPathList(std::istream& in, bool nullSeparated, std::vector<std::string>& paths);

// Puts every file of the options' paths and of `listed` into `list` in one sorted insertion:
// a folder's matching files in discovery order (with --git, the matching files git lists
// under it); a file argument whatever its type, "-" being standard input; a listed file as a
// scan would take it, by the languages' extensions and the excludes. Arguments that cannot be
// used, and folders not searched for want of resources, are reported to `err` at once. With
// `pool`, the scan's and the sort's threads come from it.
Collected CollectEntries(const Options& options, const std::vector<std::string>& listed,
                         FileList& list, std::ostream& err, WorkerPool* pool = nullptr);

// The notes on what collecting passed over or left out, one line each on `err`.
void ReportCollectionNotes(const Collected& collected, std::ostream& err);

}  // namespace kelvane

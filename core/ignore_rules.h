#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// One pattern of an ignore file, as git reads it.
struct IgnorePattern {
    // Without its '!', its trailing '/' and, when matched against a path, its leading '/'.
    std::string m_strGlob;
    bool m_bNegated = false;      // "!": keeps what an earlier pattern would ignore
    bool m_bFoldersOnly = false;  // it ended in '/'
    bool m_bNameOnly = false;     // no '/' in it: matched against an item's name at any depth
};

// The patterns of one ignore file in the order written; the last that matches decides.
struct IgnoreList {
    std::vector<IgnorePattern> m_patterns;
};

// The patterns of an ignore file's bytes, as git takes them: a UTF-8 byte order mark skipped,
// lines split at LF with one CR before it dropped, lines that start with '#' and blank lines
// passed over, trailing spaces dropped unless escaped with '\', a line cut at a NUL byte.
IgnoreList ParseIgnoreFile(std::string_view bytes);

enum class IgnoreVerdict { Unmatched, Ignored, Kept };

// What the list makes of an item whose path below the list's folder is `path` and whose
// name is `name` (a suffix of `path`); both end in a NUL.
IgnoreVerdict MatchIgnoreList(const IgnoreList& list, const char* path, const char* name,
                              bool isFolder, bool caseFold);

// The rules in force in one folder of a walk, innermost first: a folder's own .gitignore (the
// list may be empty) before those of the folders above it, then the repository's
// info/exclude and the user's excludes file, each a frame with no folder. Frames are shared
// read-only between the folders below and between walks on other threads, and go with the
// last folder that holds them.
struct IgnoreFrame {
    std::shared_ptr<const IgnoreFrame> m_pOuter;
    IgnoreList m_list;
    // The length of the list folder's own path in the repository, with its '/' (0 for the
    // top and for frames with no folder): that much of an item's path the list does not see.
    std::size_t m_nBase = 0;
    // An item's path in the repository is m_strPrefix followed by its path below the scanned
    // folder from byte m_nCut on: the scanned folder's place in its repository, or where a
    // repository inside the scanned tree begins.
    std::string m_strPrefix;
    std::size_t m_nCut = 0;
    bool m_bCaseFold = false;  // the repository's core.ignorecase
    // This frame or one outside it holds a pattern; false: nothing is ignored, and the walk
    // asks nothing.
    bool m_bAnyPatterns = false;
};

// Whether git ignores the item whose path in the repository is `path` (parts joined by '/',
// its name from `nameStart` on), under the frames from `innermost` outwards: the innermost
// frame with a pattern that matches decides.
bool IgnoredByGit(const IgnoreFrame& innermost, const std::string& path, std::size_t nameStart,
                  bool isFolder);

}  // namespace kelvane

/*
 * Turns the bytes of an ignore file into an ordered list of patterns, and decides from such lists
 * whether an item of a walk is ignored. ParseIgnoreFile cleans up each line and AddPattern takes
 * off its marks, so matching only has to pick a string and a flag. IgnoredByGit goes through the
 * frames outwards and puts those that apply to MatchIgnoreList; the first verdict other than
 * Unmatched ends the search.
 */
#include "core/ignore_rules.h"

#include <utility>

#include "core/wildmatch.h"

namespace kelvane {

namespace {

// Drops trailing spaces that no '\' escapes, as git's trim_trailing_spaces does.
std::string_view TrimTrailingSpaces(std::string_view line) {
    std::size_t keep = line.size();
    // Start of the current run of unescaped spaces. Any other character resets it, so only a run
    // that reaches the end of the line is cut: for "a b  " it ends as 3 and "a b" is left.
    std::size_t firstSpace = std::string_view::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ' ') {
            if (firstSpace == std::string_view::npos) {
                firstSpace = i;
            }
            continue;
        }
        if (line[i] == '\\') {
            ++i;
            if (i == line.size()) {
                return line;  // a lone '\' at the end: git leaves the line alone
            }
        }
        firstSpace = std::string_view::npos;
    }
    if (firstSpace != std::string_view::npos) {
        keep = firstSpace;
    }
    return line.substr(0, keep);
}

void AddPattern(IgnoreList& list, std::string_view line) {
    IgnorePattern pattern;
    if (line.starts_with('!')) {
        pattern.m_bNegated = true;
        line.remove_prefix(1);
    }
    if (line.ends_with('/')) {
        pattern.m_bFoldersOnly = true;
        line.remove_suffix(1);
    }
    // The trailing '/' has to be gone by now: "build/" is then matched by name at any depth, while
    // "/build" and "src/gen" still hold a '/' and are matched against the path.
    pattern.m_bNameOnly = line.find('/') == std::string_view::npos;
    if (!pattern.m_bNameOnly && line.starts_with('/')) {
        line.remove_prefix(1);
    }
    if (line.empty()) {
        return;  // matches nothing
    }
    pattern.m_strGlob = line;
    list.m_patterns.push_back(std::move(pattern));
}

}  // namespace

IgnoreList ParseIgnoreFile(std::string_view bytes) {
    IgnoreList list;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.back() == '\r') {
            line.remove_suffix(1);
        }
        line = line.substr(0, line.find('\0'));
        AddPattern(list, TrimTrailingSpaces(line));
    }
    return list;
}

IgnoreVerdict MatchIgnoreList(const IgnoreList& list, const char* path, const char* name,
                              bool isFolder, bool caseFold) {
    // Goes backwards so that the first hit is the deciding one: with "*.log" and then "!keep.log",
    // keep.log comes out as Kept before "*.log" is tried.
    for (std::size_t i = list.m_patterns.size(); i-- > 0;) {
        const IgnorePattern& pattern = list.m_patterns[i];
        if (pattern.m_bFoldersOnly && !isFolder) {
            continue;
        }
        if (MatchWildcard(pattern.m_strGlob.c_str(), pattern.m_bNameOnly ? name : path, caseFold)) {
            return pattern.m_bNegated ? IgnoreVerdict::Kept : IgnoreVerdict::Ignored;
        }
    }
    return IgnoreVerdict::Unmatched;
}

bool IgnoredByGit(const IgnoreFrame& innermost, const std::string& path, std::size_t nameStart,
                  bool isFolder) {
    const char* name = path.c_str() + nameStart;
    for (const IgnoreFrame* frame = &innermost; frame != nullptr; frame = frame->m_pOuter.get()) {
        // With a base of 4 for "src/", the item "src/a.o" is matched as "a.o". A base beyond
        // nameStart would put the path's start after the name's, so such a frame is passed over.
        if (frame->m_list.m_patterns.empty() || frame->m_nBase > nameStart) {
            continue;
        }
        const IgnoreVerdict verdict = MatchIgnoreList(frame->m_list, path.c_str() + frame->m_nBase,
                                                      name, isFolder, innermost.m_bCaseFold);
        if (verdict != IgnoreVerdict::Unmatched) {
            return verdict == IgnoreVerdict::Ignored;
        }
    }
    return false;
}

}  // namespace kelvane

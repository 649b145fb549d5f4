/*
 * Holds the exclude patterns against the marks a run left on them and writes a message for each
 * pattern without a mark, folder patterns before the others.
 */
#include "cli/exclude_notes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/error_report.h"
#include "cli/messages.h"

namespace kelvane {

namespace {

void NoteUnhit(std::string_view option, const std::vector<std::string>& patterns, std::size_t given,
               const std::vector<bool>& marks, NameEncoding encoding, std::ostream& err) {
    for (std::size_t i = 0; i < given; ++i) {
        // An index past the end of `marks` counts as unhit, so empty marks report every given
        // pattern.
        if (i < marks.size() && marks[i]) {
            continue;
        }
        // The option's name is ASCII: escaped with the pattern, it stays as it is.
        std::string quoted(option);
        quoted += ' ';
        quoted += patterns[i];
        ReportPathError(err, quoted, encoding, Translate("什么也没有略去"));
    }
}

}  // namespace

void NoteUnmatchedExcludes(const Options& options, const ExcludeHits& hits, NameEncoding encoding,
                           std::ostream& err) {
    const ScanRules& rules = options.m_scan;
    // Patterns counted in m_nVcsExcludeFolders must stand last: of 5 with 3 so counted, only
    // indexes 0 and 1 are looked at.
    NoteUnhit("--exclude-dir", rules.m_excludeFolders,
              rules.m_excludeFolders.size() - options.m_nVcsExcludeFolders, hits.m_folders,
              encoding, err);
    NoteUnhit("--exclude", rules.m_excludes, rules.m_excludes.size(), hits.m_items, encoding, err);
}

}  // namespace kelvane

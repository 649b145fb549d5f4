/*
 * Fetches a script's first line with a bounded read, and tells whether any counted language has
 * interpreters for such a line to name.
 */
#include "cli/script_lines.h"

#include "core/language.h"
#include "platform/source_file.h"

namespace kelvane {

std::string ScriptFirstLines::FirstLine(const std::string& path) const {
    const OpenedSource opened = OpenSourceFile(path);
    // For the caller, a file that can't be opened looks the same as one with an empty first line.
    if (opened.m_source == nullptr) {
        return {};
    }
    std::string line(kMaxFirstLine, '\0');
    std::size_t got = 0;
    // A read may give less than asked for; a line may end before the buffer does.
    while (got < line.size()) {
        const std::int64_t n = opened.m_source->Read(line.data() + got, line.size() - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
        // Without a newline find gives npos, which is never below got, so reading goes on.
        if (line.find('\n') < got) {
            break;
        }
    }
    // Drops the zero bytes past what was read.
    line.resize(got);
    return line.substr(0, line.find('\n'));
}

bool CountsScriptLanguages(const ScanRules& rules) {
    for (const LanguageExtensions& counted : rules.m_languages) {
        const LanguageRow* row = FindLanguageRow(counted.m_language);
        if (row != nullptr && !row->m_interpreters.empty()) {
            return true;
        }
    }
    return false;
}

}  // namespace kelvane

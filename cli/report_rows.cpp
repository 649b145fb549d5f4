#include "cli/report_rows.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace kelvane {

ReportRows RowsOf(const ReportOptions& options) {
    if (options.m_bSummaryOnly) {
        return ReportRows::Languages;
    }
    return options.m_bByFolder ? ReportRows::Folders : ReportRows::Files;
}

std::string_view LanguageName(Language language) {
    const LanguageRow* row = FindLanguageRow(language);
    return row != nullptr ? row->m_strComboText : std::string_view();
}

// A language is shown for what it holds: with every language counted, a row for each of
// the table's would be mostly zeros.
std::vector<LanguageSummary> Summaries(const FileList& list, const ReportOptions& options) {
    if (!options.m_languages.empty()) {
        std::vector<LanguageSummary> summaries = SummariseLanguages(list, options.m_languages);
        if (summaries.size() > 1) {
            std::erase_if(summaries,
                          [](const LanguageSummary& summary) { return summary.m_nFiles == 0; });
            std::stable_sort(summaries.begin(), summaries.end(),
                             [](const LanguageSummary& a, const LanguageSummary& b) {
                                 return a.m_counts.m_nCode > b.m_counts.m_nCode;
                             });
        }
        return summaries;
    }
    const Language only = list.GetSize() > 0 ? list.GetAt(0).m_language : Language::Cpp;
    return SummariseLanguages(list, std::span<const Language>(&only, 1));
}

std::vector<SumRow> SumRows(const FileList& list, const ReportOptions& options) {
    if (RowsOf(options) == ReportRows::Folders) {
        std::vector<SumRow> rows;
        for (const FolderSummary& folder : options.m_folders) {
            rows.push_back({folder.m_strPath, folder.m_nFiles, folder.m_counts});
        }
        return rows;
    }
    return LanguageRows(list, options);
}

std::vector<SumRow> LanguageRows(const FileList& list, const ReportOptions& options) {
    std::vector<SumRow> rows;
    for (const LanguageSummary& summary : Summaries(list, options)) {
        rows.push_back({LanguageName(summary.m_language), summary.m_nFiles, summary.m_counts});
    }
    return rows;
}

std::string_view FirstCell(const FileEntry& entry, const ReportOptions& options,
                           std::string& path) {
    if (!options.m_bPaths) {
        return entry.Name();
    }
    path.clear();
    entry.AppendPath(path);
    return std::string_view(path).substr(std::min(entry.RelativeStart(), path.size()));
}

// JSON may carry C1 controls, bidi embeddings, overrides and isolates and the line and
// paragraph separators raw, but a terminal shown the report would act on the first and turn
// the line round at the others; as \uXXXX escapes a reader gets the same string. `json` is
// valid UTF-8, so these byte runs are never parts of other characters.
void EscapeActiveCharacters(std::string& json) {
    std::string out;
    for (std::size_t pos = 0; pos < json.size(); ++pos) {
        const auto byte = [&](std::size_t at) {
            return at < json.size() ? static_cast<unsigned char>(json[at]) : 0u;
        };
        unsigned code = 0;
        std::size_t length = 0;
        if (byte(pos) == 0xC2 && byte(pos + 1) >= 0x80 && byte(pos + 1) <= 0x9F) {
            code = byte(pos + 1);
            length = 2;
        } else if (byte(pos) == 0xE2 && byte(pos + 1) == 0x80 && byte(pos + 2) >= 0xA8 &&
                   byte(pos + 2) <= 0xAE) {
            code = 0x2000 + byte(pos + 2) - 0x80;
            length = 3;
        } else if (byte(pos) == 0xE2 && byte(pos + 1) == 0x81 && byte(pos + 2) >= 0xA6 &&
                   byte(pos + 2) <= 0xA9) {
            code = 0x2040 + byte(pos + 2) - 0x80;
            length = 3;
        }
        if (length == 0) {
            out += json[pos];
            continue;
        }
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", code);
        out += escape;
        pos += length - 1;
    }
    json.swap(out);
}

}  // namespace kelvane

/*
 * Writes a line count as YAML or XML in the layout of cloc's reports. Both printers compute the
 * summary first, write a header to the stream, then either produce one entry per file through
 * WriteRows or collect one entry per SumRow in a local string, and close with totals from that
 * same summary. Names go through ShownName before the quoting of the format, so escaping for
 * display and escaping for syntax stay separate steps. Whatever the local string holds must be
 * written before WriteRows runs, as the file rows go to the stream and not into that string.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "cli/error_report.h"
#include "cli/output.h"
#include "cli/parallel_rows.h"
#include "cli/report_rows.h"
#include "cli/text_escape.h"
#include "core/report.h"
#include "res/version.h"

namespace kelvane {

namespace {

// cloc's reports are UTF-8 and their readers take names as they are: a name goes as the table
// shows it read as UTF-8, so that no control character, bidi control or stray byte reaches the
// reader (they show as `\xNN`), the same for every list.
std::string ShownName(std::string_view text) {
    std::string shown;
    AppendDisplayText(shown, text, NameEncoding::Utf8, ShownBackslash());
    return shown;
}

// A YAML single-quoted scalar, as cloc quotes its keys: only the quote is doubled.
void AppendYamlQuoted(std::string& out, std::string_view text) {
    out += '\'';
    for (const char ch : ShownName(text)) {
        // The quote is added here and once more below, so a file named it's.c gives 'it''s.c'.
        out += ch;
        if (ch == '\'') {
            out += '\'';
        }
    }
    out += '\'';
}

// Escapes for a value in double quotes, which the caller writes on both sides; an apostrophe can
// therefore pass unchanged. It is one pass over the source characters, so the ampersand that
// starts an entity is never escaped again.
void AppendXmlAttribute(std::string& out, std::string_view text) {
    for (const char ch : ShownName(text)) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += ch;
        }
    }
}

// `before` may also close the previous field: callers put the line end or closing quote of the
// last value in front of the next key.
void AppendNumber(std::string& out, std::string_view before, std::int64_t number) {
    out += before;
    out += std::to_string(number);
}

// cloc's header, without what would make two runs differ (its elapsed time and rates) and with
// this program's version in place of cloc's.
void AppendYamlHeader(std::string& out, const SummaryFigures& figures) {
    out += "---\n# kelvane-cli\nheader : \n  kelvane_version    : " KELVANE_VERSION "\n";
    AppendNumber(out, "  n_files            : ", figures.m_nFiles);
    AppendNumber(out, "\n  n_lines            : ", figures.m_nTotal);
    out += '\n';
}

// Ends with a line break, so the caller can add the next key of the same entry, or a new entry,
// straight away.
void AppendYamlCounts(std::string& out, const LineCounts& counts) {
    AppendNumber(out, "  blank: ", counts.m_nBlank);
    AppendNumber(out, "\n  comment: ", counts.m_nComment);
    AppendNumber(out, "\n  code: ", counts.m_nCode);
    out += '\n';
}

// Ends on the closing quote without a space; callers add the separator before whatever follows.
void AppendXmlCounts(std::string& out, const LineCounts& counts) {
    AppendNumber(out, "blank=\"", counts.m_nBlank);
    AppendNumber(out, "\" comment=\"", counts.m_nComment);
    AppendNumber(out, "\" code=\"", counts.m_nCode);
    out += '"';
}

// Filled by position as code, comment, blank, which is the reverse of the order the reports print
// them in.
LineCounts CountsOf(const SummaryFigures& figures) {
    return {figures.m_nCode, figures.m_nComment, figures.m_nBlank};
}

}  // namespace

void PrintClocYaml(std::ostream& out, const FileList& list, const ReportOptions& options) {
    const SummaryFigures figures = ComputeSummary(list);
    std::string text;
    AppendYamlHeader(text, figures);
    // The header has to be in the stream before WriteRows adds the file rows below it.
    out << text;
    if (RowsOf(options) == ReportRows::Files) {
        const RowIndices rows(list, options.m_order);
        WriteRows(out, rows.Size(), options.m_nThreads,
                  [&](std::size_t begin, std::size_t end, std::string& chunk) {
                      // Handles the half-open range from begin to end and appends only to the
                      // chunk it was given. The captured rows are only read, so no range depends
                      // on another.
                      for (std::size_t i = begin; i < end; ++i) {
                          const FileEntry& entry = rows.At(i);
                          AppendYamlQuoted(chunk, entry.Path());
                          chunk += " :\n";
                          AppendYamlCounts(chunk, entry.m_counts);
                          chunk += "  language: ";
                          AppendYamlQuoted(chunk, LanguageName(entry.m_language));
                          chunk += '\n';
                      }
                  });
        // The header is already written; left in the string, it would appear a second time in
        // front of SUM.
        text.clear();
    } else {
        text.clear();
        for (const SumRow& sum : SumRows(list, options)) {
            AppendYamlQuoted(text, sum.m_strName);
            AppendNumber(text, " :\n  nFiles: ", sum.m_nFiles);
            text += '\n';
            AppendYamlCounts(text, sum.m_counts);
        }
    }
    text += "SUM: \n";
    AppendYamlCounts(text, CountsOf(figures));
    AppendNumber(text, "  nFiles: ", figures.m_nFiles);
    text += '\n';
    out << text;
}

void PrintClocXml(std::ostream& out, const FileList& list, const ReportOptions& options) {
    const SummaryFigures figures = ComputeSummary(list);
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><results>\n<header>\n"
        "  <kelvane_version>" KELVANE_VERSION "</kelvane_version>\n";
    AppendNumber(text, "  <n_files>", figures.m_nFiles);
    AppendNumber(text, "</n_files>\n  <n_lines>", figures.m_nTotal);
    text += "</n_lines>\n</header>\n";
    // Picks the opening element here and the closing one at the end, so both must use this one
    // flag.
    const bool byFile = RowsOf(options) == ReportRows::Files;
    text += byFile ? "<files>\n" : "<languages>\n";
    out << text;
    text.clear();
    if (byFile) {
        const RowIndices rows(list, options.m_order);
        WriteRows(out, rows.Size(), options.m_nThreads,
                  [&](std::size_t begin, std::size_t end, std::string& chunk) {
                      for (std::size_t i = begin; i < end; ++i) {
                          const FileEntry& entry = rows.At(i);
                          chunk += "  <file name=\"";
                          AppendXmlAttribute(chunk, entry.Path());
                          chunk += "\" ";
                          AppendXmlCounts(chunk, entry.m_counts);
                          chunk += "  language=\"";
                          AppendXmlAttribute(chunk, LanguageName(entry.m_language));
                          chunk += "\" />\n";
                      }
                  });
        // Both branches leave the total element open for the counts added after them. Only the
        // language report carries the number of files in it.
        text += "  <total ";
    } else {
        for (const SumRow& sum : SumRows(list, options)) {
            text += "  <language name=\"";
            AppendXmlAttribute(text, sum.m_strName);
            AppendNumber(text, "\" files_count=\"", sum.m_nFiles);
            text += "\" ";
            AppendXmlCounts(text, sum.m_counts);
            text += " />\n";
        }
        AppendNumber(text, "  <total sum_files=\"", figures.m_nFiles);
        text += "\" ";
    }
    AppendXmlCounts(text, CountsOf(figures));
    text += byFile ? " />\n</files>\n</results>\n" : " />\n</languages>\n</results>\n";
    out << text;
}

}  // namespace kelvane

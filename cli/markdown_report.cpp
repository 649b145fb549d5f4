/*
 * Writes a count report as one Markdown table: headings, an alignment row, a row per file or per
 * language or folder, and a bold row of sums. PrintMarkdown picks the table by RowsOf. Names and
 * headings pass through AppendMarkdownCell, while numbers and bold sums go into their cells as
 * finished Markdown. The file table streams its rows through WriteRows, so its headings must be
 * written before that call and its sums after it; the other table is gathered in one string and
 * written at the end.
 */
#include <string>
#include <string_view>
#include <vector>

#include "cli/error_report.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "cli/parallel_rows.h"
#include "cli/report_rows.h"
#include "cli/text_escape.h"
#include "core/report.h"
#include "res/string_table.h"

namespace kelvane {

namespace {

// The bytes Markdown (GitHub's, CommonMark's) or the HTML inside it would read as marks: each
// is written behind a backslash, which CommonMark takes as "this byte as it is". `\` itself
// is one of them, so the `\xNN` of a shown name reads as it is too.
constexpr std::string_view kMarkdownMarks = "\\`*_[]<>|&~#!";

// A name as the table shows it (control characters, line breaks among them, as `\xNN`),
// then with Markdown's marks escaped, so it stays one cell of its row and shows as typed.
void AppendMarkdownCell(std::string& out, std::string_view text, NameEncoding encoding) {
    std::string shown;
    AppendDisplayText(shown, text, encoding, ShownBackslash());
    // Marks are escaped after the display form is made, so the backslashes added here are not
    // themselves taken for part of the name. `a_b*.c` comes out as `a\_b\*.c`.
    for (const char ch : shown) {
        if (kMarkdownMarks.find(ch) != std::string_view::npos) {
            out += '\\';
        }
        out += ch;
    }
}

// Cells are written as they stand: one holding a bare `|` would split in two and shift the rest of
// its row, so names must have been escaped before. `a` and `1` give `| a | 1 |`.
void AppendMarkdownRow(std::string& out, const std::vector<std::string>& cells) {
    for (const std::string& cell : cells) {
        out += "| ";
        out += cell;
        out += ' ';
    }
    out += "|\n";
}

// The heading row and the alignment row: the first `texts` columns (names) to the left,
// counts to the right.
void AppendMarkdownHeadings(std::string& out, const std::vector<std::string_view>& headings,
                            std::size_t texts = 1) {
    std::vector<std::string> cells;
    std::string rule;
    for (std::size_t c = 0; c < headings.size(); ++c) {
        std::string cell;
        AppendMarkdownCell(cell, headings[c], NameEncoding::Utf8);
        cells.push_back(std::move(cell));
        // Three headings with `texts` 1 give `| :--- | ---: | ---: ` and the closing bar below.
        // The rule needs as many cells as the heading row, or Markdown does not see a table.
        rule += c < texts ? "| :--- " : "| ---: ";
    }
    AppendMarkdownRow(out, cells);
    out += rule;
    out += "|\n";
}

// The order is code, comment, blank, total. Rows meet their headings by position alone, and the
// loops over the sums repeat this order, so a change here has to be made there too.
std::vector<std::string> CountCells(const LineCounts& counts) {
    return {std::to_string(counts.m_nCode), std::to_string(counts.m_nComment),
            std::to_string(counts.m_nBlank), std::to_string(counts.Total())};
}

// Escapes nothing, because the stars must stay marks. It is used for translated words, numbers and
// percentages, not for names.
std::string Bold(std::string_view text) {
    return "**" + std::string(text) + "**";
}

void PrintMarkdownFiles(std::ostream& out, const FileList& list, const ReportOptions& options) {
    // The headings, the file rows and the sums all go by this one flag, which keeps their numbers
    // of cells equal.
    const bool withLanguage = options.m_languages.size() > 1;
    std::vector<std::string_view> headings;
    headings.reserve(res::kColumnHeadings.size() + 1);
    for (const auto id : res::kColumnHeadings) {
        headings.push_back(LocalString(id));
    }
    if (options.m_bPaths) {
        headings[0] = Translate("路径");
    }
    if (withLanguage) {
        headings.insert(headings.begin() + 1, Translate("语言"));
    }
    std::string text;
    AppendMarkdownHeadings(text, headings, withLanguage ? 2 : 1);
    out << text;
    const RowIndices rows(list, options.m_order);
    const NameEncoding encoding = list.GetEncoding();
    // A call makes the rows from `begin` up to but not including `end` in its own `chunk`, with
    // its own `path` and cells. What it shares with other calls it only reads, so it needs no
    // lock; keep it so.
    WriteRows(out, rows.Size(), options.m_nThreads,
              [&](std::size_t begin, std::size_t end, std::string& chunk) {
                  std::string path;
                  for (std::size_t i = begin; i < end; ++i) {
                      const FileEntry& entry = rows.At(i);
                      std::vector<std::string> cells(1);
                      AppendMarkdownCell(cells[0], FirstCell(entry, options, path), encoding);
                      if (withLanguage) {
                          // Language names are the program's own texts, so they are read as UTF-8
                          // and not in the encoding of the file names.
                          AppendMarkdownCell(cells.emplace_back(), LanguageName(entry.m_language),
                                             NameEncoding::Utf8);
                      }
                      for (std::string& count : CountCells(entry.m_counts)) {
                          cells.push_back(std::move(count));
                      }
                      AppendMarkdownRow(chunk, cells);
                  }
              });
    const SummaryFigures figures = ComputeSummary(list);
    std::vector<std::string> sums = {Bold(Translate("合计"))};
    if (withLanguage) {
        // An empty cell under the language heading keeps the sums below their own columns.
        sums.emplace_back();
    }
    for (const std::int64_t number :
         {figures.m_nCode, figures.m_nComment, figures.m_nBlank, figures.m_nTotal}) {
        sums.push_back(Bold(std::to_string(number)));
    }
    text.clear();
    AppendMarkdownRow(text, sums);
    out << text;
}

// A row per language or folder with its files, and the sums below.
void PrintMarkdownSums(std::ostream& out, const FileList& list, const ReportOptions& options) {
    // Anything but Folders is shown by language. The flag also decides the encoding of the names
    // and whether there is a column of shares.
    const bool byFolder = RowsOf(options) == ReportRows::Folders;
    std::vector<std::string_view> headings = {Translate(byFolder ? "文件夹" : "语言"),
                                              Translate("文件数")};
    // Starts at 1 because the first heading belongs to the file column, replaced here by the
    // group's name and its number of files.
    for (std::size_t c = 1; c < res::kColumnHeadings.size(); ++c) {
        headings.push_back(LocalString(res::kColumnHeadings[c]));
    }
    if (byFolder) {
        headings.emplace_back(Translate("占比"));
    }
    std::string text;
    AppendMarkdownHeadings(text, headings);
    const SummaryFigures whole = ComputeSummary(list);
    const auto percent = [](std::int64_t share) { return std::to_string(share) + "%"; };
    for (const SumRow& sum : SumRows(list, options)) {
        std::vector<std::string> cells(1);
        AppendMarkdownCell(cells[0], sum.m_strName,
                           byFolder ? list.GetEncoding() : NameEncoding::Utf8);
        cells.push_back(std::to_string(sum.m_nFiles));
        for (std::string& count : CountCells(sum.m_counts)) {
            cells.push_back(std::move(count));
        }
        if (byFolder) {
            // The share is of all lines, comments and blanks included. Percentages are whole
            // numbers, so the rows need not add up to 100.
            cells.push_back(percent(SharePercent(sum.m_counts.Total(), whole.m_nTotal)));
        }
        AppendMarkdownRow(text, cells);
    }
    std::vector<std::string> sums = {Bold(Translate("合计")), Bold(std::to_string(whole.m_nFiles))};
    for (const std::int64_t number :
         {whole.m_nCode, whole.m_nComment, whole.m_nBlank, whole.m_nTotal}) {
        sums.push_back(Bold(std::to_string(number)));
    }
    if (byFolder) {
        // Goes through SharePercent like the rows, so a list without lines gets the same answer
        // for 0 of 0 here as there.
        sums.push_back(Bold(percent(SharePercent(whole.m_nTotal, whole.m_nTotal))));
    }
    AppendMarkdownRow(text, sums);
    out << text;
}

}  // namespace

void PrintMarkdown(std::ostream& out, const FileList& list, const ReportOptions& options) {
    if (RowsOf(options) == ReportRows::Files) {
        PrintMarkdownFiles(out, list, options);
    } else {
        PrintMarkdownSums(out, list, options);
    }
}

}  // namespace kelvane

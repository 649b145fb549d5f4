/*
 * Turns a counted file list into report text and sends each output format to its writer.
 * PrintReport finds the format's row in kOutputFormats and calls its function; the table, CSV and
 * JSON writers here then ask RowsOf whether to print a row per file, folder or language. Rows per
 * file are formatted in chunks that may run on several threads, while rows of sums are built one
 * after another on the calling thread. The file table takes two passes over the same rows, one to
 * find the column widths and one to write, so both have to render a name with the same options and
 * encoding.
 */
#include "cli/output.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cli/error_report.h"
#include "cli/messages.h"
#include "cli/parallel_rows.h"
#include "cli/report_rows.h"
#include "cli/text_escape.h"
#include "core/csv_report.h"
#include "core/report.h"
#include "core/text_encoding.h"
#include "core/word_lookup.h"
#include "res/string_table.h"
#include "res/version.h"

namespace kelvane {

namespace {

// The first column is the name or path, the other four are the counts in the order CountValues
// gives them.
constexpr std::size_t kColumnCount = 5;
constexpr std::string_view kColumnGap = "  ";

// ColumnHeadings indexes the string table up to kColumnCount, so a heading added or dropped there
// has to stop the build here.
static_assert(res::kColumnHeadings.size() == kColumnCount);

// Only views are returned, so the text behind LocalString has to outlive the table being printed.
std::array<std::string_view, kColumnCount> ColumnHeadings() {
    std::array<std::string_view, kColumnCount> headings;
    for (std::size_t c = 0; c < kColumnCount; ++c) {
        headings[c] = LocalString(res::kColumnHeadings[c]);
    }
    return headings;
}

// The figures come from the whole list and not from the printed rows, so the labels are the same
// whether the rows are files, folders or languages.
std::array<std::string, 4> SummaryLabels(const FileList& list) {
    std::array<std::string_view, 4> formats;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        formats[i] = LocalString(res::kSummaryFormats[i]);
    }
    return FormatSummaryLabels(ComputeSummary(list), formats);
}

// One table line: the first cell left-aligned, the numbers right-aligned. `cells` are
// display-ready, `cellWidths` their widths in columns.
template <std::size_t N>
void AppendLine(std::string& line, const std::array<std::string_view, N>& cells,
                const std::array<std::size_t, N>& cellWidths,
                const std::array<std::size_t, N>& columnWidths) {
    line.append(cells[0]);
    // The widths are unsigned, so a column narrower than its cell would wrap to a huge count
    // instead of going negative. Widths are passed beside the text because bytes are not columns:
    // a Chinese character takes three bytes in UTF-8.
    line.append(columnWidths[0] - cellWidths[0], ' ');
    for (std::size_t c = 1; c < N; ++c) {
        line.append(kColumnGap);
        // Padding goes in front of the cell here, which right-aligns it: in a column of 5, "42"
        // gets the gap, three spaces and then its digits.
        line.append(columnWidths[c] - cellWidths[c], ' ');
        line.append(cells[c]);
    }
    line += '\n';
}

void AppendTableLine(std::string& line, const std::array<std::string_view, kColumnCount>& cells,
                     const std::array<std::size_t, kColumnCount>& cellWidths,
                     const std::array<std::size_t, kColumnCount>& columnWidths) {
    AppendLine(line, cells, cellWidths, columnWidths);
}

// The command line's own texts; Chinese like the string table's, English in the catalog.
constexpr const char* kPathHeading = "路径";
constexpr const char* kLanguageHeading = "语言";
constexpr const char* kFilesHeading = "文件数";
constexpr const char* kAllLanguages = "合计";
constexpr const char* kFolderHeading = "文件夹";
constexpr const char* kShareHeading = "占比";

// A text as the table shows it: for the terminal when there is one.
std::size_t AppendShown(const ReportOptions& options, std::string& out, std::string_view text,
                        NameEncoding encoding) {
    // Both branches append to `out` and give the width in columns of what they added, which
    // callers pad by. A caller that reuses its buffer has to clear it first, or keep the earlier
    // text on purpose as WriteTableRows does.
    return options.m_pTerminal != nullptr
               ? options.m_pTerminal->Append(out, text, encoding)
               : AppendDisplayText(out, text, encoding, ShownBackslash());
}

// The views point into `texts`, so the array has to outlive every use of the result.
template <std::size_t N>
std::array<std::string_view, N> ViewsOf(const std::array<std::string, N>& texts) {
    std::array<std::string_view, N> views;
    for (std::size_t i = 0; i < N; ++i) {
        views[i] = texts[i];
    }
    return views;
}

void PrintLabels(std::ostream& out, const FileList& list, const ReportOptions& options) {
    for (const std::string& label : SummaryLabels(list)) {
        if (options.m_pTerminal != nullptr) {
            std::string shown;
            // The labels are built from string-table formats, so they are UTF-8 even when the
            // list's names are not.
            options.m_pTerminal->Append(shown, label, NameEncoding::Utf8);
            out << shown << '\n';
        } else {
            out << label << '\n';
        }
    }
}

// A line of any number of cells, as AppendLine lays them out.
void AppendCells(std::string& line, const std::vector<std::string>& cells,
                 const std::vector<std::size_t>& cellWidths,
                 const std::vector<std::size_t>& columnWidths) {
    // There must be at least one cell, and the three vectors must be of equal length. As in
    // AppendLine, no cell may be wider than its column.
    line.append(cells[0]);
    line.append(columnWidths[0] - cellWidths[0], ' ');
    for (std::size_t c = 1; c < cells.size(); ++c) {
        line.append(kColumnGap);
        line.append(columnWidths[c] - cellWidths[c], ' ');
        line.append(cells[c]);
    }
    line += '\n';
}

// The table of sums: a line per language (and one for all, when there are several) or per
// folder with its share of all lines, then the four labels.
void PrintSummaryTable(std::ostream& out, const FileList& list, const ReportOptions& options) {
    // PrintTable comes here only when the rows are not files, so anything but folders means
    // languages.
    const bool byFolder = RowsOf(options) == ReportRows::Folders;
    // The counts' headings are the file table's, behind the language and its file count.
    std::vector<std::string_view> headings = {
        Translate(byFolder ? kFolderHeading : kLanguageHeading), Translate(kFilesHeading)};
    const std::array<std::string_view, kColumnCount> counts = ColumnHeadings();
    // Skipping the first heading drops the file table's name column and keeps the four counts.
    // That makes six columns for languages and seven for folders, and `add` below must fill just
    // as many cells in the same order, since the width loop indexes each row by heading.
    headings.insert(headings.end(), counts.begin() + 1, counts.end());
    if (byFolder) {
        headings.emplace_back(Translate(kShareHeading));
    }
    const SummaryFigures whole = ComputeSummary(list);
    // Each row's cells, the first one as typed and how it is encoded.
    struct Cells {
        // Holds the raw text at first; the width pass replaces it with the shown text.
        std::vector<std::string> m_cells;
        // Applies to the first cell only; the others are digits and are taken as UTF-8.
        NameEncoding m_encoding;
    };
    std::vector<Cells> rows;
    const auto add = [&](std::string_view name, std::int64_t files, const LineCounts& counts,
                         NameEncoding encoding) {
        Cells& row = rows.emplace_back(
            Cells{{std::string(name), std::to_string(files), std::to_string(counts.m_nCode),
                   std::to_string(counts.m_nComment), std::to_string(counts.m_nBlank),
                   std::to_string(counts.Total())},
                  encoding});
        if (byFolder) {
            row.m_cells.push_back(std::to_string(SharePercent(counts.Total(), whole.m_nTotal)) +
                                  "%");
        }
    };
    const std::vector<SumRow> sums = SumRows(list, options);
    LineCounts all;
    for (const SumRow& sum : sums) {
        // Folder names come from the file system in the list's encoding, language names from the
        // program in UTF-8.
        add(sum.m_strName, sum.m_nFiles, sum.m_counts,
            byFolder ? list.GetEncoding() : NameEncoding::Utf8);
        all += sum.m_counts;
    }
    // The sum shows whenever several languages were counted, found or not.
    if (!byFolder && options.m_languages.size() > 1) {
        // The file count is the list's size, while the line counts are added up from the rows
        // above.
        add(Translate(kAllLanguages), list.GetSize(), all, NameEncoding::Utf8);
    }

    const std::size_t columns = headings.size();
    std::vector<std::string> shownHeadings(columns);
    std::vector<std::size_t> headingWidths(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        headingWidths[c] = AppendShown(options, shownHeadings[c], headings[c], NameEncoding::Utf8);
    }
    std::vector<std::vector<std::size_t>> cellWidths;
    // Starting from the headings keeps every column at least as wide as its heading, also when
    // there are no rows, so the padding cannot wrap.
    std::vector<std::size_t> columnWidths = headingWidths;
    for (Cells& row : rows) {
        auto& widths = cellWidths.emplace_back(columns);
        for (std::size_t c = 0; c < columns; ++c) {
            std::string shown;
            widths[c] = AppendShown(options, shown, row.m_cells[c],
                                    c == 0 ? row.m_encoding : NameEncoding::Utf8);
            // What was measured is kept and printed, so the text and its width cannot drift apart.
            row.m_cells[c] = std::move(shown);
            columnWidths[c] = std::max(columnWidths[c], widths[c]);
        }
    }
    std::string line;
    AppendCells(line, shownHeadings, headingWidths, columnWidths);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        AppendCells(line, rows[r].m_cells, cellWidths[r], columnWidths);
    }
    // `line` already ends with a newline, so this one leaves an empty line before the labels.
    out << line << '\n';
    PrintLabels(out, list, options);
}

}  // namespace

namespace {

constexpr std::size_t kCountColumns = kColumnCount - 1;

// The four counts of a file's row, as FormatResultRow gives them.
std::array<std::int64_t, kCountColumns> CountValues(const LineCounts& counts) {
    // The order has to follow the headings: TableColumnWidths and AppendCountCells both match
    // these values to columns by position.
    return {counts.m_nCode, counts.m_nComment, counts.m_nBlank, counts.Total()};
}

// The width of `value` in decimal, as std::to_chars writes it.
std::size_t DecimalWidth(std::int64_t value) {
    // 0 - the magnitude's bits is the magnitude of any negative value, the least included.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    // A minus sign takes one column. For -42 the width starts at 2, and dividing 42 once by ten
    // makes it 3; 0 never enters the loop and stays at 1.
    std::size_t width = value < 0 ? 2 : 1;
    for (; magnitude >= 10; magnitude /= 10) {
        ++width;
    }
    return width;
}

// The widest shown cell of each column, headings included.
std::array<std::size_t, kColumnCount> TableColumnWidths(
    const RowIndices& rows, NameEncoding encoding, const ReportOptions& options,
    const std::array<std::size_t, kColumnCount>& headingWidths) {
    std::array<std::size_t, kColumnCount> columnWidths = headingWidths;
    // Each chunk of rows finds its widest names and its least and greatest counts; the widest
    // of those are the columns'. A count is as wide as the greatest when it is 0 or more, as
    // the least when below 0, so those two hold the widest of a column.
    struct Widest {
        std::size_t m_nName = 0;
        // Starting both ranges at 0 does no harm, since 0 is one digit wide and no count is
        // narrower. With a least of -5 and a greatest of 120 the widths are 2 and 3, so the column
        // needs 3.
        std::array<std::int64_t, kCountColumns> m_least{};
        std::array<std::int64_t, kCountColumns> m_greatest{};
    };
    constexpr std::size_t kWidthChunk = 16384;
    // One slot per chunk, rounded up: 20000 rows give 36383 / 16384 = 2 slots, no rows give none.
    // ForEachChunk must get the same chunk size, because its chunk number indexes this vector.
    std::vector<Widest> widths((rows.Size() + kWidthChunk - 1) / kWidthChunk);
    // With a terminal the rows are measured on one thread, because AppendShown then goes through
    // the single converter object.
    ForEachChunk(
        rows.Size(), kWidthChunk, options.m_pTerminal != nullptr ? 1 : options.m_nThreads,
        [&](std::size_t begin, std::size_t end, std::size_t chunk) {
            // Each chunk writes only its own slot and its own strings, so the threads need no
            // lock; the slots are merged after the loop.
            Widest& widest = widths[chunk];
            std::string shown;
            std::string path;
            for (std::size_t i = begin; i < end; ++i) {
                const FileEntry& entry = rows.At(i);
                // Only the width is wanted, so the text is dropped after each row and the buffer
                // used again.
                shown.clear();
                widest.m_nName = std::max(
                    widest.m_nName,
                    AppendShown(options, shown, FirstCell(entry, options, path), encoding));
                const auto values = CountValues(entry.m_counts);
                for (std::size_t c = 0; c < kCountColumns; ++c) {
                    widest.m_least[c] = std::min(widest.m_least[c], values[c]);
                    widest.m_greatest[c] = std::max(widest.m_greatest[c], values[c]);
                }
            }
        });
    for (const Widest& widest : widths) {
        columnWidths[0] = std::max(columnWidths[0], widest.m_nName);
        for (std::size_t c = 0; c < kCountColumns; ++c) {
            // Shifted by one because column 0 is the name, which has no count.
            columnWidths[c + 1] = std::max({columnWidths[c + 1], DecimalWidth(widest.m_least[c]),
                                            DecimalWidth(widest.m_greatest[c])});
        }
    }
    return columnWidths;
}

// Appends the rest of a file's row after its first cell, which is `nameWidth` columns wide:
// the counts right-aligned in their columns, as AppendLine lays them out, written in place
// into spaces.
void AppendCountCells(std::string& line, std::size_t nameWidth, const LineCounts& counts,
                      const std::array<std::size_t, kColumnCount>& columnWidths) {
    static_assert(kColumnGap.find_first_not_of(' ') == std::string_view::npos,
                  "the gaps are spaces, as the padding is");
    // The name's padding plus one byte for the newline. With columns of 10, 5, 5, 5 and 5 and a
    // name 4 wide this is 7, and the loop adds 4 * (2 + 5) for 35 bytes in all.
    std::size_t size = columnWidths[0] - nameWidth + 1;
    for (std::size_t c = 1; c < kColumnCount; ++c) {
        size += kColumnGap.size() + columnWidths[c];
    }
    const std::size_t start = line.size();
    line.resize(start + size, ' ');
    // The pointer is taken after the resize, which may move the buffer. It starts where the name's
    // padding ends, offset 6 in the example of widths 10 and 4.
    char* cellEnd = line.data() + start + (columnWidths[0] - nameWidth);
    const std::array<std::int64_t, kCountColumns> values = CountValues(counts);
    for (std::size_t c = 1; c < kColumnCount; ++c) {
        // Moves to the right edge of the next column: from offset 6 to 13 in that example, so 120
        // lands on offsets 10 to 12. After the last column it stands at 34, the byte left for the
        // newline.
        cellEnd += kColumnGap.size() + columnWidths[c];
        const std::int64_t value = values[c - 1];
        // DecimalWidth leaves exactly the room the digits need, so the conversion cannot run out
        // of space. A count wider than its column would overwrite what stands to its left, which
        // is why the widths must come from these same rows.
        std::to_chars(cellEnd - DecimalWidth(value), cellEnd, value);
    }
    *cellEnd = '\n';
}

void WriteTableRows(std::ostream& out, const RowIndices& rows, NameEncoding encoding,
                    const ReportOptions& options,
                    const std::array<std::size_t, kColumnCount>& columnWidths) {
    // The terminal's converter is one object: rows for it are made on this thread alone.
    const unsigned threads = options.m_pTerminal != nullptr ? 1 : options.m_nThreads;
    WriteRows(out, rows.Size(), threads,
              [&](std::size_t begin, std::size_t end, std::string& text) {
                  std::string path;
                  for (std::size_t i = begin; i < end; ++i) {
                      const FileEntry& entry = rows.At(i);
                      // The name goes straight into the chunk's text behind the rows before it;
                      // AppendCountCells needs only its width to finish the line.
                      const std::size_t nameWidth =
                          AppendShown(options, text, FirstCell(entry, options, path), encoding);
                      AppendCountCells(text, nameWidth, entry.m_counts, columnWidths);
                  }
              });
}

}  // namespace

void PrintTable(std::ostream& out, const FileList& list, const ReportOptions& options) {
    // Rows of sums have other columns, so they are laid out separately.
    if (RowsOf(options) != ReportRows::Files) {
        PrintSummaryTable(out, list, options);
        return;
    }
    const NameEncoding encoding = list.GetEncoding();
    std::array<std::string_view, kColumnCount> headings = ColumnHeadings();
    if (options.m_bPaths) {
        // Only the heading changes here; FirstCell reads the same options to choose what each row
        // shows.
        headings[0] = Translate(kPathHeading);
    }
    const RowIndices rows(list, options.m_order);
    // String-table texts are UTF-8 whatever the names' encoding.
    std::array<std::string, kColumnCount> shownHeadings;
    std::array<std::size_t, kColumnCount> headingWidths{};
    for (std::size_t c = 0; c < kColumnCount; ++c) {
        headingWidths[c] = AppendShown(options, shownHeadings[c], headings[c], NameEncoding::Utf8);
    }
    // Every row is rendered here once just to be measured and again when written, so the shown
    // names of a long list are never all held in memory.
    const std::array<std::size_t, kColumnCount> columnWidths =
        TableColumnWidths(rows, encoding, options, headingWidths);
    std::string line;
    AppendTableLine(line, ViewsOf(shownHeadings), headingWidths, columnWidths);
    out << line;
    WriteTableRows(out, rows, encoding, options, columnWidths);
    out << '\n';
    PrintLabels(out, list, options);
}

void PrintCsv(std::ostream& out, const FileList& list, const ReportOptions& options) {
    // Rows per file are finished inside the switch; the two kinds of sums write only their heading
    // there and share the code after it.
    switch (RowsOf(options)) {
        case ReportRows::Files: {
            // One language: the bytes of WriteCsvReport, its rows formatted side by side.
            const bool withLanguage = options.m_languages.size() > 1;
            out << (withLanguage ? "path,name,language,code,comment,blank,total\n"
                                 : "path,name,code,comment,blank,total\n");
            const RowIndices rows(list, options.m_order);
            // Nothing here goes through the terminal's converter, so the full thread count applies
            // even when there is a terminal.
            WriteRows(out, rows.Size(), options.m_nThreads,
                      [&](std::size_t begin, std::size_t end, std::string& text) {
                          for (std::size_t i = begin; i < end; ++i) {
                              const FileEntry& entry = rows.At(i);
                              // The same flag chose the heading, so the language column is in both
                              // or in neither.
                              if (withLanguage) {
                                  AppendCsvRow(text, entry, LanguageName(entry.m_language));
                              } else {
                                  AppendCsvRow(text, entry);
                              }
                          }
                      });
            return;
        }
        case ReportRows::Folders:
            out << "folder,files,code,comment,blank,total,share_percent\n";
            break;
        case ReportRows::Languages:
            out << "language,files,code,comment,blank,total\n";
            break;
    }
    const bool byFolder = RowsOf(options) == ReportRows::Folders;
    const std::int64_t whole = ComputeSummary(list).m_nTotal;
    std::string line;
    // One buffer serves all rows. Only the name goes through AppendCsvField, as the numbers hold
    // nothing to quote.
    const auto write = [&](std::string_view name, std::int64_t files, const LineCounts& counts) {
        line.clear();
        AppendCsvField(line, name);
        for (const std::int64_t number :
             {files, counts.m_nCode, counts.m_nComment, counts.m_nBlank, counts.Total()}) {
            line += ',';
            line += std::to_string(number);
        }
        if (byFolder) {
            line += ',';
            line += std::to_string(SharePercent(counts.Total(), whole));
        }
        line += '\n';
        out << line;
    };
    LineCounts all;
    for (const SumRow& sum : SumRows(list, options)) {
        write(sum.m_strName, sum.m_nFiles, sum.m_counts);
        all += sum.m_counts;
    }
    if (!byFolder) {
        // Unlike the table, the CSV has this row even when only one language was counted. Folder
        // rows get none.
        write("total", list.GetSize(), all);
    }
}

namespace {

// A file's JSON object; a path or name that is not UTF-8 is escaped losslessly and said so.
nlohmann::ordered_json JsonFile(const FileEntry& entry) {
    std::string path;
    std::string name;
    // Path and name are escaped separately, so either flag below can appear without the other.
    const bool pathEscaped = AppendJsonSafeText(path, entry.Path());
    const bool nameEscaped = AppendJsonSafeText(name, entry.Name());
    // An ordered_json keeps its keys in the order they were added, so this list is also the order
    // in the output.
    nlohmann::ordered_json file = {
        {"path", std::move(path)},
        {"name", std::move(name)},
        {"language", LanguageName(entry.m_language)},
        {"code", entry.m_counts.m_nCode},
        {"comment", entry.m_counts.m_nComment},
        {"blank", entry.m_counts.m_nBlank},
        {"total", entry.m_counts.Total()},
    };
    // The flags are written only when true; a reader takes a missing one as false.
    if (pathEscaped) {
        file["path_escaped"] = true;
    }
    if (nameEscaped) {
        file["name_escaped"] = true;
    }
    return file;
}

// The keys of every summary object; a row of them names its language or folder, then its
// files, in front.
void AddFigures(nlohmann::ordered_json& object, const SummaryFigures& figures) {
    // New keys go behind those already there, so a caller that wants its name in front sets it
    // before calling.
    object["files"] = figures.m_nFiles;
    object["code"] = figures.m_nCode;
    object["comment"] = figures.m_nComment;
    object["blank"] = figures.m_nBlank;
    object["total"] = figures.m_nTotal;
    object["code_percent"] = figures.m_nCodePercent;
    object["comment_percent"] = figures.m_nCommentPercent;
    object["blank_percent"] = figures.m_nBlankPercent;
}

// A language's or a folder's summary: named by `key`, with its share of all lines.
std::string JsonSumRow(std::string_view key, std::string_view name, const SumRow& sum,
                       std::int64_t whole) {
    nlohmann::ordered_json row;
    std::string safe;
    const bool escaped = AppendJsonSafeText(safe, name);
    row[std::string(key)] = std::move(safe);
    AddFigures(row, ComputeFigures(sum.m_counts, sum.m_nFiles));
    row["share_percent"] = SharePercent(sum.m_counts.Total(), whole);
    if (escaped) {
        // The flag is named after the key, as in "path_escaped" for a folder.
        row[std::string(key) + "_escaped"] = true;
    }
    std::string text = row.dump();
    // Runs on the finished text because dump() escapes backslashes itself, and would escape again
    // any that were put into the values earlier.
    EscapeActiveCharacters(text);
    return text;
}

void PrintJsonFiles(std::ostream& out, const FileList& list, const ReportOptions& options) {
    out << "  \"files\": [";
    const RowIndices rows(list, options.m_order);
    WriteRows(out, rows.Size(), options.m_nThreads,
              [&](std::size_t begin, std::size_t end, std::string& text) {
                  for (std::size_t i = begin; i < end; ++i) {
                      // The index counts over the whole list, so only the very first row goes
                      // without a comma. A chunk that starts further on begins with its own comma,
                      // and chunks formatted apart join without knowing their neighbours.
                      text += i == 0 ? "\n    " : ",\n    ";
                      // dump() throws on a string that is not valid UTF-8, so names must have
                      // passed through JsonFile's escaping by now.
                      std::string file = JsonFile(rows.At(i)).dump();
                      EscapeActiveCharacters(file);
                      text += file;
                  }
              });
    // An empty list closes on the same line as "files": []. The comma is always right, since the
    // summary follows.
    out << (rows.Size() == 0 ? "],\n" : "\n  ],\n");
}

// `array` is written between quotes as it stands, so it has to be a plain word that needs no
// escaping.
void PrintJsonSums(std::ostream& out, std::string_view array, std::string_view key,
                   const std::vector<SumRow>& sums, std::int64_t whole) {
    out << "  \"" << array << "\": [";
    bool first = true;
    for (const SumRow& sum : sums) {
        out << (first ? "\n    " : ",\n    ") << JsonSumRow(key, sum.m_strName, sum, whole);
        first = false;
    }
    // No comma or line break is added after the bracket: the folders are followed by more keys,
    // the languages end the object, and the caller knows which.
    out << (first ? "]" : "\n  ]");
}

}  // namespace

// The outer object is put together by hand so that its arrays can be streamed, which leaves the
// commas between its parts to the code here.
void PrintJson(std::ostream& out, const FileList& list, const ReportOptions& options) {
    out << "{\n  \"schema\": " << kJsonSchema << ",\n  \"program\": \"kelvane-cli\",\n"
        << "  \"version\": \"" KELVANE_VERSION "\",\n";
    const SummaryFigures figures = ComputeSummary(list);
    switch (RowsOf(options)) {
        case ReportRows::Files:
            PrintJsonFiles(out, list, options);
            break;
        case ReportRows::Folders:
            PrintJsonSums(out, "folders", "path", SumRows(list, options), figures.m_nTotal);
            out << ",\n";
            break;
        // Nothing to write at this point, as the "languages" array below comes in every mode.
        case ReportRows::Languages:
            break;
    }
    nlohmann::ordered_json summary;
    AddFigures(summary, figures);
    // The key order of the first reports, which had files last.
    summary.erase("files");
    // Assigning to a key that is still present would keep its old place; after the erase it is
    // added at the end.
    summary["files"] = figures.m_nFiles;
    // Holds only fixed keys and numbers, so it skips the escaping that rows with names get.
    out << "  \"summary\": " << summary.dump() << ",\n";
    PrintJsonSums(out, "languages", "language", LanguageRows(list, options), figures.m_nTotal);
    out << "\n}\n";
}

namespace {

// Parsing a name and printing both search this table, so a new format needs its enum value and a
// row here. Each writer must have exactly the signature of m_print.
constexpr OutputFormatRow kOutputFormats[] = {
    {OutputFormat::Table, "table", PrintTable},
    {OutputFormat::Csv, "csv", PrintCsv},
    {OutputFormat::Json, "json", PrintJson},
    {OutputFormat::Markdown, "markdown", PrintMarkdown},
    {OutputFormat::ClocYaml, "cloc-yaml", PrintClocYaml},
    {OutputFormat::ClocXml, "cloc-xml", PrintClocXml},
};

}  // namespace

// The array has static storage, so the span stays valid for the whole run.
std::span<const OutputFormatRow> OutputFormatTable() {
    return kOutputFormats;
}

std::optional<OutputFormat> ParseOutputFormat(std::string_view name) {
    const OutputFormatRow* row =
        FindRowByWord(OutputFormatTable(), name, &OutputFormatRow::m_strName);
    // An unknown name gives an empty result and no default, which leaves the answer to the caller.
    return row != nullptr ? std::optional(row->m_format) : std::nullopt;
}

void PrintReport(std::ostream& out, const FileList& list, OutputFormat format,
                 const ReportOptions& options) {
    for (const OutputFormatRow& row : kOutputFormats) {
        if (row.m_format == format) {
            // Default arguments do not carry over to a call through a function pointer, so the
            // options are always passed. A format without a row would fall out of the loop and
            // print nothing.
            row.m_print(out, list, options);
            return;
        }
    }
}

}  // namespace kelvane

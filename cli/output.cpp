#include "cli/output.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cli/error_report.h"
#include "cli/messages.h"
#include "cli/parallel_rows.h"
#include "cli/text_escape.h"
#include "core/csv_report.h"
#include "core/report.h"
#include "core/text_encoding.h"
#include "core/word_lookup.h"
#include "res/string_table.h"

namespace kelvane {

namespace {

constexpr std::size_t kColumnCount = 5;
constexpr std::string_view kColumnGap = "  ";

static_assert(res::kColumnHeadings.size() == kColumnCount);

std::array<std::string_view, kColumnCount> ColumnHeadings() {
    std::array<std::string_view, kColumnCount> headings;
    for (std::size_t c = 0; c < kColumnCount; ++c) {
        headings[c] = LocalString(res::kColumnHeadings[c]);
    }
    return headings;
}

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
    line.append(columnWidths[0] - cellWidths[0], ' ');
    for (std::size_t c = 1; c < N; ++c) {
        line.append(kColumnGap);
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

// The entries of a report in its order.
class RowIndices {
  public:
    RowIndices(const FileList& list, const std::vector<std::int64_t>& order)
        : m_list(list), m_order(order) {}
    std::size_t Size() const {
        return m_order.empty() ? static_cast<std::size_t>(m_list.GetSize()) : m_order.size();
    }
    const FileEntry& At(std::size_t i) const {
        return m_list.GetAt(m_order.empty() ? static_cast<std::int64_t>(i) : m_order[i]);
    }

  private:
    const FileList& m_list;
    const std::vector<std::int64_t>& m_order;
};

std::string_view ComboText(Language language) {
    const LanguageRow* row = FindLanguageRow(language);
    return row != nullptr ? row->m_strComboText : std::string_view();
}

// A summary per counted language; with none given, one for the first language of any entry.
std::vector<LanguageSummary> Summaries(const FileList& list, const ReportOptions& options) {
    if (!options.m_languages.empty()) {
        return SummariseLanguages(list, options.m_languages);
    }
    const Language only = list.GetSize() > 0 ? list.GetAt(0).m_language : Language::Cpp;
    return SummariseLanguages(list, std::span<const Language>(&only, 1));
}

// A text as the table shows it: for the terminal when there is one.
std::size_t AppendShown(const ReportOptions& options, std::string& out, std::string_view text,
                        NameEncoding encoding) {
    return options.m_pTerminal != nullptr
               ? options.m_pTerminal->Append(out, text, encoding)
               : AppendDisplayText(out, text, encoding, ShownBackslash());
}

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
            options.m_pTerminal->Append(shown, label, NameEncoding::Utf8);
            out << shown << '\n';
        } else {
            out << label << '\n';
        }
    }
}

void PrintSummaryTable(std::ostream& out, const FileList& list, const ReportOptions& options) {
    constexpr std::size_t kSummaryColumns = 6;
    // The counts' headings are the file table's, behind the language and its file count.
    std::array<std::string_view, kSummaryColumns> headings = {Translate(kLanguageHeading),
                                                              Translate(kFilesHeading)};
    const std::array<std::string_view, kColumnCount> counts = ColumnHeadings();
    std::copy(counts.begin() + 1, counts.end(), headings.begin() + 2);
    std::vector<std::array<std::string, kSummaryColumns>> rows;
    const auto add = [&](std::string_view name, std::int64_t files, const LineCounts& counts) {
        rows.push_back({std::string(name), std::to_string(files), std::to_string(counts.m_nCode),
                        std::to_string(counts.m_nComment), std::to_string(counts.m_nBlank),
                        std::to_string(counts.Total())});
    };
    const std::vector<LanguageSummary> summaries = Summaries(list, options);
    LineCounts all;
    for (const LanguageSummary& summary : summaries) {
        add(ComboText(summary.m_language), summary.m_nFiles, summary.m_counts);
        all += summary.m_counts;
    }
    if (summaries.size() > 1) {
        add(Translate(kAllLanguages), list.GetSize(), all);
    }

    std::array<std::string, kSummaryColumns> shownHeadings;
    std::array<std::size_t, kSummaryColumns> headingWidths{};
    for (std::size_t c = 0; c < kSummaryColumns; ++c) {
        headingWidths[c] = AppendShown(options, shownHeadings[c], headings[c], NameEncoding::Utf8);
    }
    std::vector<std::array<std::size_t, kSummaryColumns>> cellWidths;
    std::array<std::size_t, kSummaryColumns> columnWidths = headingWidths;
    for (auto& row : rows) {
        auto& widths = cellWidths.emplace_back();
        for (std::size_t c = 0; c < kSummaryColumns; ++c) {
            std::string shown;
            widths[c] = AppendShown(options, shown, row[c], NameEncoding::Utf8);
            row[c] = std::move(shown);
            columnWidths[c] = std::max(columnWidths[c], widths[c]);
        }
    }
    std::string line;
    AppendLine(line, ViewsOf(shownHeadings), headingWidths, columnWidths);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        AppendLine(line, ViewsOf(rows[r]), cellWidths[r], columnWidths);
    }
    out << line << '\n';
    PrintLabels(out, list, options);
}

}  // namespace

namespace {

// The first cell of a file's row: its name, or with --paths its path below its argument, put
// together in `path`, the caller's buffer.
std::string_view FirstCell(const FileEntry& entry, const ReportOptions& options,
                           std::string& path) {
    if (!options.m_bPaths) {
        return entry.Name();
    }
    path.clear();
    entry.AppendPath(path);
    return std::string_view(path).substr(std::min(entry.RelativeStart(), path.size()));
}

// The widest shown cell of each column, headings included.
std::array<std::size_t, kColumnCount> TableColumnWidths(
    const RowIndices& rows, NameEncoding encoding, const ReportOptions& options,
    const std::array<std::size_t, kColumnCount>& headingWidths) {
    std::array<std::size_t, kColumnCount> columnWidths = headingWidths;
    // Each chunk of rows finds its own widest cells; the widest of those are the columns'.
    constexpr std::size_t kWidthChunk = 16384;
    std::vector<std::array<std::size_t, kColumnCount>> widths((rows.Size() + kWidthChunk - 1) /
                                                              kWidthChunk);
    ForEachChunk(rows.Size(), kWidthChunk, options.m_pTerminal != nullptr ? 1 : options.m_nThreads,
                 [&](std::size_t begin, std::size_t end, std::size_t chunk) {
                     std::array<std::size_t, kColumnCount>& widest = widths[chunk];
                     std::string shown;
                     std::string path;
                     for (std::size_t i = begin; i < end; ++i) {
                         const FileEntry& entry = rows.At(i);
                         const std::array<std::string, kColumnCount> row = FormatResultRow(entry);
                         shown.clear();
                         widest[0] = std::max(
                             widest[0], AppendShown(options, shown, FirstCell(entry, options, path),
                                                    encoding));
                         for (std::size_t c = 1; c < kColumnCount; ++c) {
                             widest[c] = std::max(widest[c], row[c].size());
                         }
                     }
                 });
    for (const auto& widest : widths) {
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            columnWidths[c] = std::max(columnWidths[c], widest[c]);
        }
    }
    return columnWidths;
}

void WriteTableRows(std::ostream& out, const RowIndices& rows, NameEncoding encoding,
                    const ReportOptions& options,
                    const std::array<std::size_t, kColumnCount>& columnWidths) {
    // The terminal's converter is one object: rows for it are made on this thread alone.
    const unsigned threads = options.m_pTerminal != nullptr ? 1 : options.m_nThreads;
    WriteRows(out, rows.Size(), threads,
              [&](std::size_t begin, std::size_t end, std::string& text) {
                  std::string name;
                  std::string path;
                  for (std::size_t i = begin; i < end; ++i) {
                      const FileEntry& entry = rows.At(i);
                      const std::array<std::string, kColumnCount> row = FormatResultRow(entry);
                      name.clear();
                      const std::size_t nameWidth =
                          AppendShown(options, name, FirstCell(entry, options, path), encoding);
                      AppendTableLine(
                          text, {name, row[1], row[2], row[3], row[4]},
                          {nameWidth, row[1].size(), row[2].size(), row[3].size(), row[4].size()},
                          columnWidths);
                  }
              });
}

}  // namespace

void PrintTable(std::ostream& out, const FileList& list, const ReportOptions& options) {
    if (options.m_bSummaryOnly) {
        PrintSummaryTable(out, list, options);
        return;
    }
    const NameEncoding encoding = list.GetEncoding();
    std::array<std::string_view, kColumnCount> headings = ColumnHeadings();
    if (options.m_bPaths) {
        headings[0] = Translate(kPathHeading);
    }
    const RowIndices rows(list, options.m_order);
    // String-table texts are UTF-8 whatever the names' encoding.
    std::array<std::string, kColumnCount> shownHeadings;
    std::array<std::size_t, kColumnCount> headingWidths{};
    for (std::size_t c = 0; c < kColumnCount; ++c) {
        headingWidths[c] = AppendShown(options, shownHeadings[c], headings[c], NameEncoding::Utf8);
    }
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
    if (!options.m_bSummaryOnly) {
        // The bytes of WriteCsvReport, its rows formatted side by side.
        out << "path,name,code,comment,blank,total\n";
        const RowIndices rows(list, options.m_order);
        WriteRows(out, rows.Size(), options.m_nThreads,
                  [&](std::size_t begin, std::size_t end, std::string& text) {
                      for (std::size_t i = begin; i < end; ++i) {
                          AppendCsvRow(text, rows.At(i));
                      }
                  });
        return;
    }
    out << "language,files,code,comment,blank,total\n";
    std::string line;
    const auto write = [&](std::string_view name, std::int64_t files, const LineCounts& counts) {
        line.clear();
        AppendCsvField(line, name);
        for (const std::int64_t number :
             {files, counts.m_nCode, counts.m_nComment, counts.m_nBlank, counts.Total()}) {
            line += ',';
            line += std::to_string(number);
        }
        line += '\n';
        out << line;
    };
    LineCounts all;
    for (const LanguageSummary& summary : Summaries(list, options)) {
        write(ComboText(summary.m_language), summary.m_nFiles, summary.m_counts);
        all += summary.m_counts;
    }
    write("total", list.GetSize(), all);
}

namespace {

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

// A file's JSON object; a path or name that is not UTF-8 is escaped losslessly and said so.
nlohmann::ordered_json JsonFile(const FileEntry& entry, bool withLanguage) {
    std::string path;
    std::string name;
    const bool pathEscaped = AppendJsonSafeText(path, entry.Path());
    const bool nameEscaped = AppendJsonSafeText(name, entry.Name());
    nlohmann::ordered_json file = {
        {"path", std::move(path)},          {"name", std::move(name)},
        {"code", entry.m_counts.m_nCode},   {"comment", entry.m_counts.m_nComment},
        {"blank", entry.m_counts.m_nBlank}, {"total", entry.m_counts.Total()},
    };
    if (withLanguage) {
        file["language"] = ComboText(entry.m_language);
    }
    if (pathEscaped) {
        file["path_escaped"] = true;
    }
    if (nameEscaped) {
        file["name_escaped"] = true;
    }
    return file;
}

void PrintJsonFiles(std::ostream& out, const FileList& list, const ReportOptions& options) {
    const bool several = options.m_languages.size() > 1;
    out << "  \"files\": [";
    const RowIndices rows(list, options.m_order);
    WriteRows(out, rows.Size(), options.m_nThreads,
              [&](std::size_t begin, std::size_t end, std::string& text) {
                  for (std::size_t i = begin; i < end; ++i) {
                      text += i == 0 ? "\n    " : ",\n    ";
                      std::string file = JsonFile(rows.At(i), several).dump();
                      EscapeActiveCharacters(file);
                      text += file;
                  }
              });
    out << (rows.Size() == 0 ? "],\n" : "\n  ],\n");
}

void PrintJsonLanguages(std::ostream& out, const FileList& list, const ReportOptions& options) {
    out << ",\n  \"languages\": [";
    bool first = true;
    for (const LanguageSummary& language : Summaries(list, options)) {
        const nlohmann::ordered_json row = {
            {"language", ComboText(language.m_language)}, {"files", language.m_nFiles},
            {"code", language.m_counts.m_nCode},          {"comment", language.m_counts.m_nComment},
            {"blank", language.m_counts.m_nBlank},        {"total", language.m_counts.Total()},
        };
        out << (first ? "\n    " : ",\n    ") << row.dump();
        first = false;
    }
    out << (first ? "]" : "\n  ]");
}

}  // namespace

void PrintJson(std::ostream& out, const FileList& list, const ReportOptions& options) {
    out << "{\n";
    if (!options.m_bSummaryOnly) {
        PrintJsonFiles(out, list, options);
    }
    const SummaryFigures figures = ComputeSummary(list);
    const nlohmann::ordered_json summary = {
        {"code", figures.m_nCode},
        {"comment", figures.m_nComment},
        {"blank", figures.m_nBlank},
        {"total", figures.m_nTotal},
        {"code_percent", figures.m_nCodePercent},
        {"comment_percent", figures.m_nCommentPercent},
        {"blank_percent", figures.m_nBlankPercent},
        {"files", figures.m_nFiles},
    };
    out << "  \"summary\": " << summary.dump();
    if (options.m_languages.size() > 1 || options.m_bSummaryOnly) {
        PrintJsonLanguages(out, list, options);
    }
    out << "\n}\n";
}

namespace {

constexpr OutputFormatRow kOutputFormats[] = {
    {OutputFormat::Table, "table", PrintTable},
    {OutputFormat::Csv, "csv", PrintCsv},
    {OutputFormat::Json, "json", PrintJson},
};

}  // namespace

std::span<const OutputFormatRow> OutputFormatTable() {
    return kOutputFormats;
}

std::optional<OutputFormat> ParseOutputFormat(std::string_view name) {
    const OutputFormatRow* row =
        FindRowByWord(OutputFormatTable(), name, &OutputFormatRow::m_strName);
    return row != nullptr ? std::optional(row->m_format) : std::nullopt;
}

void PrintReport(std::ostream& out, const FileList& list, OutputFormat format,
                 const ReportOptions& options) {
    for (const OutputFormatRow& row : kOutputFormats) {
        if (row.m_format == format) {
            row.m_print(out, list, options);
            return;
        }
    }
}

}  // namespace kelvane

#include "cli/output.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "cli/messages.h"
#include "cli/text_escape.h"
#include "core/csv_report.h"
#include "core/report.h"
#include "core/text_encoding.h"
#include "res/string_table.h"

namespace kelvane {

namespace {

constexpr std::size_t kColumnCount = 5;
constexpr std::string_view kColumnGap = "  ";

std::array<std::string_view, kColumnCount> ColumnHeadings() {
    return {LocalString(res::IDS_COL_NAME), LocalString(res::IDS_COL_CODE),
            LocalString(res::IDS_COL_COMMENT), LocalString(res::IDS_COL_BLANK),
            LocalString(res::IDS_COL_TOTAL)};
}

std::array<std::string, 4> SummaryLabels(const FileList& list) {
    return FormatSummaryLabels(ComputeSummary(list),
                               {LocalString(res::IDS_FMT_CODE), LocalString(res::IDS_FMT_COMMENT),
                                LocalString(res::IDS_FMT_BLANK), LocalString(res::IDS_FMT_TOTAL)});
}

// One table line: the first cell left-aligned, the numbers right-aligned. `cells` are
// display-ready, `cellWidths` their widths in columns.
void AppendTableLine(std::string& line, const std::array<std::string_view, kColumnCount>& cells,
                     const std::array<std::size_t, kColumnCount>& cellWidths,
                     const std::array<std::size_t, kColumnCount>& columnWidths) {
    line.append(cells[0]);
    line.append(columnWidths[0] - cellWidths[0], ' ');
    for (std::size_t c = 1; c < kColumnCount; ++c) {
        line.append(kColumnGap);
        line.append(columnWidths[c] - cellWidths[c], ' ');
        line.append(cells[c]);
    }
    line += '\n';
}

}  // namespace

void PrintTable(std::ostream& out, const FileList& list) {
    const NameEncoding encoding = list.GetEncoding();
    const std::array<std::string_view, kColumnCount> headings = ColumnHeadings();

    // String-table texts are UTF-8 whatever the names' encoding.
    std::string scratch;
    std::array<std::size_t, kColumnCount> headingWidths{};
    for (std::size_t c = 0; c < kColumnCount; ++c) {
        headingWidths[c] = AppendDisplayText(scratch, headings[c], NameEncoding::Utf8);
    }
    std::array<std::size_t, kColumnCount> columnWidths = headingWidths;
    for (const FileEntry& entry : list.Entries()) {
        const std::array<std::string, kColumnCount> row = FormatResultRow(entry);
        scratch.clear();
        columnWidths[0] = std::max(columnWidths[0], AppendDisplayText(scratch, row[0], encoding));
        for (std::size_t c = 1; c < kColumnCount; ++c) {
            columnWidths[c] = std::max(columnWidths[c], row[c].size());
        }
    }

    std::string line;
    AppendTableLine(line, headings, headingWidths, columnWidths);
    out << line;
    for (const FileEntry& entry : list.Entries()) {
        const std::array<std::string, kColumnCount> row = FormatResultRow(entry);
        std::string name;
        const std::size_t nameWidth = AppendDisplayText(name, row[0], encoding);
        line.clear();
        AppendTableLine(line, {name, row[1], row[2], row[3], row[4]},
                        {nameWidth, row[1].size(), row[2].size(), row[3].size(), row[4].size()},
                        columnWidths);
        out << line;
    }

    out << '\n';
    for (const std::string& label : SummaryLabels(list)) {
        out << label << '\n';
    }
}

void PrintCsv(std::ostream& out, const FileList& list) {
    WriteCsvReport(out, list);
}

void PrintJson(std::ostream& out, const FileList& list) {
    out << "{\n  \"files\": [";
    bool first = true;
    for (const FileEntry& entry : list.Entries()) {
        std::string path;
        std::string name;
        const bool pathEscaped = AppendJsonSafeText(path, entry.m_strPath);
        const bool nameEscaped = AppendJsonSafeText(name, entry.m_strName);
        nlohmann::ordered_json file = {
            {"path", std::move(path)},          {"name", std::move(name)},
            {"code", entry.m_counts.m_nCode},   {"comment", entry.m_counts.m_nComment},
            {"blank", entry.m_counts.m_nBlank}, {"total", entry.m_counts.Total()},
        };
        if (pathEscaped) {
            file["path_escaped"] = true;
        }
        if (nameEscaped) {
            file["name_escaped"] = true;
        }
        out << (first ? "\n    " : ",\n    ") << file.dump();
        first = false;
    }
    out << (first ? "],\n" : "\n  ],\n");

    const SummaryFigures figures = ComputeSummary(list);
    const nlohmann::ordered_json summary = {
        {"code", figures.m_nCode},
        {"comment", figures.m_nComment},
        {"blank", figures.m_nBlank},
        {"total", figures.m_nTotal},
        {"code_percent", figures.m_nCodePercent},
        {"comment_percent", figures.m_nCommentPercent},
        {"blank_percent", figures.m_nBlankPercent},
    };
    out << "  \"summary\": " << summary.dump() << "\n}\n";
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
    for (const OutputFormatRow& row : kOutputFormats) {
        if (name.size() == row.m_strName.size() &&
            std::equal(name.begin(), name.end(), row.m_strName.begin(),
                       [](char a, char b) { return FoldAsciiLetter(a) == b; })) {
            return row.m_format;
        }
    }
    return std::nullopt;
}

void PrintReport(std::ostream& out, const FileList& list, OutputFormat format) {
    for (const OutputFormatRow& row : kOutputFormats) {
        if (row.m_format == format) {
            row.m_print(out, list);
            return;
        }
    }
}

}  // namespace kelvane

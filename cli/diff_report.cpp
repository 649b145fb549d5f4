/*
 * Adds up file differences per language and prints them as a table, CSV or JSON. A DiffTally is
 * built with the counted languages, fed through Add, and then read by the printer that
 * PrintDiffReport picks from kDiffFormats. The printers leave the tally unchanged and work on the
 * copies that Languages and SortedFiles return. kStates drives the state rows and state objects of
 * all three formats, so their order and words are set in one place. Status values also serve as
 * indices, into kStates and into the file counts of a language.
 */
#include "cli/diff_report.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string_view>
#include <tuple>
#include <utility>

#include "cli/error_report.h"
#include "cli/messages.h"
#include "cli/report_rows.h"
#include "cli/text_escape.h"
#include "core/csv_report.h"
#include "res/string_table.h"
#include "res/version.h"

namespace kelvane {

namespace {

// Every state is a row: its word in CSV and JSON, its text in the table, and where its
// lines sit in DiffCounts.
struct DiffStateRow {
    DiffStatus m_status;
    std::string_view m_strWord;
    const char* m_pszText;  // for Translate()
    // A pointer to member: `counts.*state.m_counts` picks this state's lines out of a DiffCounts,
    // so the printers loop over the states without a switch.
    LineCounts DiffCounts::*m_counts;
};

// The rows must stand in the order of the DiffStatus values, because the CSV and JSON printers
// look up a file's status word with kStates[StatusIndex(status)]. Removed has the value 3, so it
// has to be the fourth row.
constexpr DiffStateRow kStates[kDiffStatusCount] = {
    {DiffStatus::Same, "same", "相同", &DiffCounts::m_same},
    {DiffStatus::Modified, "modified", "修改", &DiffCounts::m_modified},
    {DiffStatus::Added, "added", "新增", &DiffCounts::m_added},
    {DiffStatus::Removed, "removed", "删除", &DiffCounts::m_removed},
};

// These headings go through Translate() where the table is built. CSV and JSON use fixed English
// words instead, so their keys do not change with the language of the interface.
constexpr const char* kLanguageHeading = "语言";
constexpr const char* kPathHeading = "路径";
constexpr const char* kStateHeading = "状态";
constexpr const char* kFilesHeading = "文件数";
constexpr const char* kAllLanguages = "合计";

// Gives an empty name for a language without a row, so the reports need no null check.
std::string_view ComboText(Language language) {
    const LanguageRow* row = FindLanguageRow(language);
    return row != nullptr ? row->m_strComboText : std::string_view();
}

std::size_t StatusIndex(DiffStatus status) {
    return static_cast<std::size_t>(status);
}

// The sums over every language.
LanguageDiff AllLanguages(std::span<const LanguageDiff> languages) {
    // m_language keeps its default here and says nothing about the sums; callers pass a name of
    // their own for the row.
    LanguageDiff all;
    for (const LanguageDiff& language : languages) {
        for (std::size_t s = 0; s < kDiffStatusCount; ++s) {
            all.m_files[s] += language.m_files[s];
        }
        all.m_counts += language.m_counts;
    }
    return all;
}

// The path a report names a file by: "old => new" after a rename.
std::string ShownPath(const FileDiff& file) {
    if (file.m_strOldPath.empty() || file.m_strOldPath == file.m_strPath) {
        return file.m_strPath;
    }
    return file.m_strOldPath + " => " + file.m_strPath;
}

// The table: cells are display-ready, and the first two left-aligned.
class DiffTable {
  public:
    static constexpr std::size_t kColumns = 6;
    static constexpr std::size_t kGap = 2;  // spaces between columns
    using Row = std::array<std::string, kColumns>;

    explicit DiffTable(const DiffReportOptions& options) : m_options(options) {}

    void Add(const std::array<std::string_view, kColumns>& cells,
             const std::array<NameEncoding, kColumns>& encodings) {
        Row& row = m_rows.emplace_back();
        std::array<std::size_t, kColumns>& widths = m_widths.emplace_back();
        for (std::size_t c = 0; c < kColumns; ++c) {
            // The returned width is kept because the byte length of a cell is not its width: 文件数
            // is 9 bytes in UTF-8 but takes 6 columns on a terminal.
            widths[c] = m_options.m_pTerminal != nullptr
                            ? m_options.m_pTerminal->Append(row[c], cells[c], encodings[c])
                            : AppendDisplayText(row[c], cells[c], encodings[c], ShownBackslash());
            m_columns[c] = std::max(m_columns[c], widths[c]);
        }
    }

    void Print(std::ostream& out) const {
        std::string text;
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            std::string line;
            for (std::size_t c = 0; c < kColumns; ++c) {
                // Cannot wrap below zero, as m_columns holds the largest width added to the
                // column. With a widest cell of 10, a cell of 4 gets 6 spaces. Print therefore
                // belongs after the last Add, or later rows are missing.
                const std::size_t pad = m_columns[c] - m_widths[r][c];
                line.append(c == 0 ? 0 : kGap, ' ');
                if (c >= 2) {
                    line.append(pad, ' ').append(m_rows[r][c]);
                } else {
                    line.append(m_rows[r][c]).append(pad, ' ');
                }
            }
            while (!line.empty() && line.back() == ' ') {
                line.pop_back();
            }
            text += line;
            text += '\n';
        }
        out << text;
    }

  private:
    // A reference, not a copy: the options must outlive the table.
    const DiffReportOptions& m_options;
    // Grows in step with m_widths, so one index names the same row in both.
    std::vector<Row> m_rows;
    std::vector<std::array<std::size_t, kColumns>> m_widths;
    std::array<std::size_t, kColumns> m_columns{};
};

// For rows made of the program's own texts and numbers. AddStateRows starts from a copy and
// replaces only the first encoding, since a path may be in another one.
constexpr std::array<NameEncoding, DiffTable::kColumns> kTextCells = {
    NameEncoding::Utf8, NameEncoding::Utf8, NameEncoding::Utf8,
    NameEncoding::Utf8, NameEncoding::Utf8, NameEncoding::Utf8};

// Four rows under `name`: a state each, with its files when `files` is given.
void AddStateRows(DiffTable& table, std::string_view name, NameEncoding nameEncoding,
                  const DiffCounts& counts, const std::array<std::int64_t, 4>* files) {
    std::array<NameEncoding, DiffTable::kColumns> encodings = kTextCells;
    for (const DiffStateRow& state : kStates) {
        const LineCounts& lines = counts.*state.m_counts;
        // Without file counts the cell stays empty rather than 0, so both tables keep the same six
        // columns.
        const std::string filesCell =
            files != nullptr ? std::to_string((*files)[StatusIndex(state.m_status)]) : "";
        const std::string code = std::to_string(lines.m_nCode);
        const std::string comment = std::to_string(lines.m_nComment);
        const std::string blank = std::to_string(lines.m_nBlank);
        encodings[0] = nameEncoding;
        table.Add({name, Translate(state.m_pszText), filesCell, code, comment, blank}, encodings);
        // The name stands on the first of its rows only.
        name = {};
    }
}

// Entries 1 to 3 of kColumnHeadings stand over the code, comment and blank cells, so they must
// follow the order in which AddStateRows adds those.
std::array<std::string_view, DiffTable::kColumns> Headings(const char* first, bool files) {
    return {Translate(first),
            Translate(kStateHeading),
            files ? std::string_view(Translate(kFilesHeading)) : std::string_view(),
            LocalString(res::kColumnHeadings[1]),
            LocalString(res::kColumnHeadings[2]),
            LocalString(res::kColumnHeadings[3])};
}

void PrintDiffTable(std::ostream& out, const DiffTally& tally, const DiffReportOptions& options) {
    if (tally.KeepsFiles()) {
        // The files get a table of their own, so long paths do not widen the language table below.
        DiffTable files(options);
        files.Add(Headings(kPathHeading, false), kTextCells);
        for (const FileDiff& file : tally.SortedFiles()) {
            AddStateRows(files, ShownPath(file), options.m_encoding, file.m_counts, nullptr);
        }
        files.Print(out);
        out << '\n';
    }
    DiffTable languages(options);
    languages.Add(Headings(kLanguageHeading, true), kTextCells);
    for (const LanguageDiff& language : tally.Languages()) {
        AddStateRows(languages, ComboText(language.m_language), NameEncoding::Utf8,
                     language.m_counts, &language.m_files);
    }
    // Languages() may already have dropped languages without files, so a run that counted three
    // but found files of one prints no rows for all: they would only repeat that language.
    if (tally.Languages().size() > 1) {
        const LanguageDiff all = AllLanguages(tally.Languages());
        AddStateRows(languages, Translate(kAllLanguages), NameEncoding::Utf8, all.m_counts,
                     &all.m_files);
    }
    languages.Print(out);
}

// Puts the comma before each number, so a field must already be on the line and none is left open
// at its end: 3, 1, 0 appends `,3,1,0`.
void AppendNumbers(std::string& line, std::initializer_list<std::int64_t> numbers) {
    for (const std::int64_t number : numbers) {
        line += ',';
        line += std::to_string(number);
    }
}

void PrintDiffCsv(std::ostream& out, const DiffTally& tally, const DiffReportOptions& /*options*/) {
    std::string text;
    if (tally.KeepsFiles()) {
        text = "path,old_path,language,status,state,code,comment,blank\n";
        for (const FileDiff& file : tally.SortedFiles()) {
            for (const DiffStateRow& state : kStates) {
                const LineCounts& lines = file.m_counts.*state.m_counts;
                AppendCsvField(text, file.m_strPath);
                text += ',';
                AppendCsvField(text, file.m_strOldPath);
                text += ',';
                AppendCsvField(text, ComboText(file.m_language));
                // Two words follow each other here: the status of the whole file, repeated on its
                // four rows, then the state of the lines counted in this row. A changed file with
                // 5 untouched code lines has a row with `modified,same,5`.
                text.append(",").append(kStates[StatusIndex(file.m_status)].m_strWord);
                text.append(",").append(state.m_strWord);
                AppendNumbers(text, {lines.m_nCode, lines.m_nComment, lines.m_nBlank});
                text += '\n';
            }
        }
        out << text;
        return;
    }
    text = "language,state,files,code,comment,blank\n";
    const auto add = [&](std::string_view name, const LanguageDiff& language) {
        for (const DiffStateRow& state : kStates) {
            const LineCounts& lines = language.m_counts.*state.m_counts;
            AppendCsvField(text, name);
            text.append(",").append(state.m_strWord);
            AppendNumbers(text, {language.m_files[StatusIndex(state.m_status)], lines.m_nCode,
                                 lines.m_nComment, lines.m_nBlank});
            text += '\n';
        }
    };
    for (const LanguageDiff& language : tally.Languages()) {
        add(ComboText(language.m_language), language);
    }
    // Written even when a single language was counted, unlike the table's rows for all.
    add("total", AllLanguages(tally.Languages()));
    out << text;
}

// ordered_json keeps the order of insertion, so the states come out as kStates lists them and not
// sorted by name.
nlohmann::ordered_json JsonStates(const DiffCounts& counts) {
    nlohmann::ordered_json states = nlohmann::ordered_json::object();
    for (const DiffStateRow& state : kStates) {
        const LineCounts& lines = counts.*state.m_counts;
        states[std::string(state.m_strWord)] = {
            {"code", lines.m_nCode}, {"comment", lines.m_nComment}, {"blank", lines.m_nBlank}};
    }
    return states;
}

nlohmann::ordered_json JsonLanguage(std::string_view name, const LanguageDiff& language) {
    nlohmann::ordered_json files = nlohmann::ordered_json::object();
    for (const DiffStateRow& state : kStates) {
        files[std::string(state.m_strWord)] = language.m_files[StatusIndex(state.m_status)];
    }
    nlohmann::ordered_json row = {{"language", name}, {"files", std::move(files)}};
    // Merges the states into the same object. Each state word is thus a key twice: inside `files`
    // for a number of files, and at this level for the line counts.
    row.update(JsonStates(language.m_counts));
    return row;
}

nlohmann::ordered_json JsonFile(const FileDiff& file) {
    std::string path;
    std::string oldPath;
    // The paths are converted before they become JSON values, because dump() throws on a string
    // that is not valid UTF-8. The returned flags add the two escaped keys only when true, so a
    // reader can tell a converted path from a literal one.
    const bool pathEscaped = AppendJsonSafeText(path, file.m_strPath);
    const bool oldPathEscaped = AppendJsonSafeText(oldPath, file.m_strOldPath);
    nlohmann::ordered_json row = {
        {"path", std::move(path)},
        {"old_path", std::move(oldPath)},
        {"language", ComboText(file.m_language)},
        {"status", kStates[StatusIndex(file.m_status)].m_strWord},
    };
    row.update(JsonStates(file.m_counts));
    if (pathEscaped) {
        row["path_escaped"] = true;
    }
    if (oldPathEscaped) {
        row["old_path_escaped"] = true;
    }
    return row;
}

void PrintDiffJson(std::ostream& out, const DiffTally& tally,
                   const DiffReportOptions& /*options*/) {
    // The outer object is put together by hand and each row dumped separately: dump() without an
    // indent gives a single line, so every language and file takes one line of the report.
    std::string text = "{\n  \"schema\": " + std::to_string(kJsonSchema) +
                       ",\n  \"program\": \"kelvane-cli\",\n  \"version\": \"" KELVANE_VERSION
                       "\",\n  \"diff\": true,\n  \"languages\": [";
    bool first = true;
    for (const LanguageDiff& language : tally.Languages()) {
        text += first ? "\n    " : ",\n    ";
        text += JsonLanguage(ComboText(language.m_language), language).dump();
        first = false;
    }
    // An empty list closes at once as `[]`; otherwise the bracket goes on a line of its own after
    // the last row.
    text += first ? "],\n" : "\n  ],\n";
    nlohmann::ordered_json summary = JsonLanguage("total", AllLanguages(tally.Languages()));
    summary.erase("language");
    text += "  \"summary\": " + summary.dump();
    if (tally.KeepsFiles()) {
        text += ",\n  \"files\": [";
        first = true;
        for (const FileDiff& file : tally.SortedFiles()) {
            text += first ? "\n    " : ",\n    ";
            std::string row = JsonFile(file).dump();
            // Has to come after dump(), which would double any backslash put into the text
            // beforehand.
            EscapeActiveCharacters(row);
            text += row;
            first = false;
        }
        text += first ? "]" : "\n  ]";
    }
    text += "\n}\n";
    out << text;
}

struct DiffFormatRow {
    OutputFormat m_format;
    void (*m_print)(std::ostream& out, const DiffTally& tally, const DiffReportOptions& options);
};

// A format without a row here prints nothing and raises no error, so a new one needs its printer
// added.
constexpr DiffFormatRow kDiffFormats[] = {
    {OutputFormat::Table, PrintDiffTable},
    {OutputFormat::Csv, PrintDiffCsv},
    {OutputFormat::Json, PrintDiffJson},
};

}  // namespace

// Never gives Added or Removed; for a file of one version only, the caller sets the status.
// Unchanged lines play no part, so a file with no lines at all in both versions is Same.
DiffStatus StatusOf(const DiffCounts& counts) {
    return counts.m_modified == LineCounts{} && counts.m_added == LineCounts{} &&
                   counts.m_removed == LineCounts{}
               ? DiffStatus::Same
               : DiffStatus::Modified;
}

DiffTally::DiffTally(std::span<const Language> languages, bool byFile) : m_bByFile(byFile) {
    for (const Language language : languages) {
        LanguageDiff& added = m_languages.emplace_back();
        added.m_language = language;
    }
}

// Filters a copy, so the tally keeps its empty entries and can still take files. A single counted
// language stays even with no files, which leaves the report one block of zeros instead of
// nothing.
std::vector<LanguageDiff> DiffTally::Languages() const {
    std::vector<LanguageDiff> found = m_languages;
    if (found.size() > 1) {
        std::erase_if(found, [](const LanguageDiff& language) {
            return std::all_of(language.m_files.begin(), language.m_files.end(),
                               [](std::int64_t files) { return files == 0; });
        });
    }
    return found;
}

// The counts are read before the file is moved into m_files, so the move has to stay last. A file
// in a language the constructor was not given enters no sum, but is still kept for the list by
// file.
void DiffTally::Add(FileDiff file) {
    for (LanguageDiff& language : m_languages) {
        if (language.m_language == file.m_language) {
            ++language.m_files[StatusIndex(file.m_status)];
            language.m_counts += file.m_counts;
            break;
        }
    }
    if (m_bByFile) {
        m_files.push_back(std::move(file));
    }
}

// Sorts a fresh copy on each call, so the order of the Add calls does not show, except between
// files with both paths equal. Strings compare by character value: `B.cpp` comes before `a.cpp`.
std::vector<FileDiff> DiffTally::SortedFiles() const {
    std::vector<FileDiff> files = m_files;
    std::sort(files.begin(), files.end(), [](const FileDiff& a, const FileDiff& b) {
        return std::tie(a.m_strPath, a.m_strOldPath) < std::tie(b.m_strPath, b.m_strOldPath);
    });
    return files;
}

void PrintDiffReport(std::ostream& out, const DiffTally& tally, OutputFormat format,
                     const DiffReportOptions& options) {
    for (const DiffFormatRow& row : kDiffFormats) {
        if (row.m_format == format) {
            row.m_print(out, tally, options);
            return;
        }
    }
}

}  // namespace kelvane

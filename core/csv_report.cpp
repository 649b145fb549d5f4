/*
 * Writes file entries as CSV text, one line each under a fixed heading. A row is built in a
 * string: the path is appended in place, the name and the optional language go through the field
 * quoting, and the count columns come from the shared row formatter. The report reuses one string
 * for its rows and hands each finished line to the stream.
 */
#include "core/csv_report.h"

#include <array>

#include "core/report.h"

namespace kelvane {

namespace {

// The bytes that make a field quoted.
constexpr std::string_view kQuoted = ",\"\r\n";

// `language`: none for the row of a one-language report.
void AppendRow(std::string& out, const FileEntry& entry, const std::string_view* language) {
    const std::array<std::string, 5> row = FormatResultRow(entry);
    // The path is put together in place; only one that needs quoting is taken out again.
    const std::size_t pathStart = out.size();
    entry.AppendPath(out);
    // The search starts at pathStart because out may already hold earlier text, whose commas must
    // not count.
    if (std::string_view(out).substr(pathStart).find_first_of(kQuoted) != std::string_view::npos) {
        const std::string path = out.substr(pathStart);
        out.resize(pathStart);
        AppendCsvField(out, path);
    }
    out += ',';
    AppendCsvField(out, entry.Name());
    if (language != nullptr) {
        out += ',';
        AppendCsvField(out, *language);
    }
    for (std::size_t c = 1; c < row.size(); ++c) {
        out += ',';
        out += row[c];
    }
    out += '\n';
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view field) {
    if (field.find_first_of(kQuoted) == std::string_view::npos) {
        out.append(field);
        return;
    }
    out += '"';
    for (const char ch : field) {
        // A quote inside the field is written twice, so a"b becomes "a""b".
        if (ch == '"') {
            out += '"';
        }
        out += ch;
    }
    out += '"';
}

void AppendCsvRow(std::string& out, const FileEntry& entry) {
    AppendRow(out, entry, nullptr);
}

void AppendCsvRow(std::string& out, const FileEntry& entry, std::string_view language) {
    AppendRow(out, entry, &language);
}

void WriteCsvReport(std::ostream& out, const FileList& list, std::span<const std::int64_t> order) {
    out << "path,name,code,comment,blank,total\n";
    std::string line;
    // An empty order stands for list order, so it writes every entry, not none.
    const std::int64_t rows =
        order.empty() ? list.GetSize() : static_cast<std::int64_t>(order.size());
    for (std::int64_t i = 0; i < rows; ++i) {
        line.clear();
        AppendCsvRow(line, list.GetAt(order.empty() ? i : order[static_cast<std::size_t>(i)]));
        out << line;
    }
}

}  // namespace kelvane

#include "core/csv_report.h"

#include <array>

#include "core/report.h"

namespace kelvane {

void AppendCsvField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out += '"';
    for (const char ch : field) {
        if (ch == '"') {
            out += '"';
        }
        out += ch;
    }
    out += '"';
}

void WriteCsvReport(std::ostream& out, const FileList& list) {
    out << "path,name,code,comment,blank,total\n";
    std::string line;
    for (const FileEntry& entry : list.Entries()) {
        const std::array<std::string, 5> row = FormatResultRow(entry);
        line.clear();
        AppendCsvField(line, entry.m_strPath);
        line += ',';
        AppendCsvField(line, entry.m_strName);
        for (std::size_t c = 1; c < row.size(); ++c) {
            line += ',';
            line += row[c];
        }
        line += '\n';
        out << line;
    }
}

}  // namespace kelvane

/*
 * Puts a finished report in place through ReplaceFileWhole and, when that returns a nonzero error
 * code, reports its text with the path.
 */
#include "cli/report_file.h"

#include "cli/error_report.h"
#include "platform/file_replace.h"

namespace kelvane {

bool WriteReportFile(const std::string& path, std::string_view bytes, NameEncoding encoding,
                     std::ostream& err) {
    const int error = ReplaceFileWhole(path, bytes);
    if (error == 0) {
        return true;
    }
    ReportPathError(err, path, encoding, ErrorText(error));
    return false;
}

}  // namespace kelvane

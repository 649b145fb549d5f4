#include "cli/error_report.h"

#include <string>

#include "cli/messages.h"
#include "cli/text_escape.h"
#include "platform/file_names.h"
#include "platform/message_catalog.h"

namespace kelvane {

Backslash ShownBackslash() {
    return PathSeparator() == '\\' ? Backslash::Separator : Backslash::Doubled;
}

void ReportError(std::ostream& err, std::string_view message) {
    err << kProgramName << ": " << message << '\n';
}

std::string MessageForm(std::string_view text, NameEncoding encoding) {
    std::string shown;
    AppendDisplayText(shown, text, encoding, ShownBackslash());
    return shown;
}

void ReportPathError(std::ostream& err, std::string_view path, NameEncoding encoding,
                     std::string_view message) {
    err << kProgramName << ": " << MessageForm(path, encoding) << ": " << message << '\n';
}

std::string ErrorText(int error) {
    if (error == 0) {
        return Translate("无法读取");
    }
    return SystemErrorText(error);
}

bool ReportCountErrors(const FileList& list, const std::vector<EntryStatus>& statuses,
                       std::ostream& err) {
    bool allRead = true;
    const NameEncoding encoding = PathEncoding(list.GetEncoding());
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        const CountStatus status = statuses[i].m_status;
        const FileEntry& entry = list.GetAt(static_cast<std::int64_t>(i));
        std::string why;
        if (status == CountStatus::ReadError) {
            why = "Read file error";
        } else if (status == CountStatus::NoResources) {
            why = ErrorText(statuses[i].m_nError);
        } else if (status == CountStatus::NotCounted && statuses[i].m_nError != 0) {
            // Its 0, 0, 0 would pass for an empty file.
            why = ErrorText(statuses[i].m_nError);
        } else if (status == CountStatus::NotCounted && entry.m_bNamed) {
            why = Translate("不是普通文件，未读取");
        } else {
            continue;
        }
        ReportPathError(err, entry.Path(), encoding, why);
        allRead = false;
    }
    return allRead;
}

}  // namespace kelvane

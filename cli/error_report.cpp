#include "cli/error_report.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "cli/messages.h"
#include "cli/text_escape.h"
#include "platform/file_names.h"

namespace kelvane {

namespace {

// The probes' fixed words for a path that is not there, the same on every system.
constexpr std::string_view kProbeNoSuchFile = "No such file or directory";

}  // namespace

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

const char* NoSuchFileText() {
    return Translate("没有那个文件或目录");
}

const char* ErrorText(int error) {
    if (error == 0) {
        return Translate("无法读取");
    }
    return error == ENOENT ? NoSuchFileText() : std::strerror(error);
}

const char* ProbeErrorText(const PathProbe& probe) {
    return probe.m_strError == kProbeNoSuchFile ? NoSuchFileText() : probe.m_strError.c_str();
}

bool ReportCountErrors(const FileList& list, const std::vector<EntryStatus>& statuses,
                       std::ostream& err) {
    bool allRead = true;
    const NameEncoding encoding = PathEncoding(list.GetEncoding());
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        const CountStatus status = statuses[i].m_status;
        const FileEntry& entry = list.GetAt(static_cast<std::int64_t>(i));
        const char* why = nullptr;
        if (status == CountStatus::ReadError) {
            why = "Read file error";
        } else if (status == CountStatus::NoResources) {
            why = std::strerror(statuses[i].m_nError);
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

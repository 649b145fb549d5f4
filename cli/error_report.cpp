#include "cli/error_report.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "cli/messages.h"

namespace kelvane {

namespace {

// The probes' fixed words for a path that is not there, the same on every system.
constexpr std::string_view kProbeNoSuchFile = "No such file or directory";

}  // namespace

void ReportError(std::ostream& err, std::string_view message) {
    err << kProgramName << ": " << message << '\n';
}

void ReportPathError(std::ostream& err, std::string_view path, std::string_view message) {
    err << kProgramName << ": " << path << ": " << message << '\n';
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
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        const CountStatus status = statuses[i].m_status;
        if (status != CountStatus::ReadError && status != CountStatus::NoResources) {
            continue;
        }
        const std::string path = list.GetAt(static_cast<std::int64_t>(i)).Path();
        ReportPathError(err, path,
                        status == CountStatus::ReadError ? "Read file error"
                                                         : std::strerror(statuses[i].m_nError));
        allRead = false;
    }
    return allRead;
}

}  // namespace kelvane

#include "cli/run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/options.h"
#include "cli/output.h"
#include "core/folder_scan.h"
#include "core/text_encoding.h"
#include "platform/posix_folder_enumerator.h"
#include "platform/source_file.h"
#include "platform/system_encoding.h"

namespace kelvane {

namespace {

constexpr const char* kProgramName = "kelvane-cli";

void ReportPathError(std::ostream& err, const std::string& path, const char* message) {
    err << kProgramName << ": " << path << ": " << message << '\n';
}

// The message for a path that stat() refused. The usual one keeps its fixed English text
// whatever the locale.
const char* PathErrorMessage(int error) {
    return error == ENOENT ? "No such file or directory" : std::strerror(error);
}

}  // namespace

bool CollectEntries(const std::vector<std::string>& paths, Language language, FileList& list,
                    std::ostream& err) {
    const NameEncoding encoding = list.GetEncoding();
    bool allFound = true;
    std::vector<FileEntry> found;
    PosixFolderEnumerator enumerator;
    for (const std::string& path : paths) {
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) {
            ReportPathError(err, path, PathErrorMessage(errno));
            allFound = false;
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            ScanFolder(path, language, encoding, enumerator, found);
            continue;
        }
        const std::size_t separator = FindLastChar(path, '/', encoding);
        FileEntry entry;
        entry.m_strPath = path;
        entry.m_strName = separator == std::string::npos ? path : path.substr(separator + 1);
        found.push_back(std::move(entry));
    }
    list.InsertAllSorted(std::move(found));
    return allFound;
}

std::vector<CountStatus> CountEntries(FileList& list, Language language) {
    std::vector<CountStatus> statuses(static_cast<std::size_t>(list.GetSize()));
    LineCounter counter;
    for (std::int64_t i = 0; i < list.GetSize(); ++i) {
        FileEntry& entry = list.ElementAt(i);
        const FileCount count = CountSourceFile(counter, entry.m_strPath, language);
        entry.m_nCode = count.m_counts.m_nCode;
        entry.m_nComment = count.m_counts.m_nComment;
        entry.m_nBlank = count.m_counts.m_nBlank;
        statuses[static_cast<std::size_t>(i)] = count.m_status;
    }
    return statuses;
}

bool ReportCountErrors(const FileList& list, const std::vector<CountStatus>& statuses,
                       std::ostream& err) {
    bool allRead = true;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        if (statuses[i] == CountStatus::ReadError) {
            ReportPathError(err, list.GetAt(static_cast<std::int64_t>(i)).m_strPath,
                            "Read file error");
            allRead = false;
        }
    }
    return allRead;
}

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    const ParsedOptions parsed = ParseOptions(argc, argv, out, err);
    if (!parsed.m_options) {
        return parsed.m_nExitCode;
    }
    const Options& options = *parsed.m_options;

    int exitCode = kExitOk;
    FileList list(options.m_encoding.value_or(SystemNameEncoding()));
    if (!CollectEntries(options.m_paths, options.m_language, list, err)) {
        exitCode = kExitUsage;
    }
    const std::vector<CountStatus> statuses = CountEntries(list, options.m_language);
    if (!ReportCountErrors(list, statuses, err)) {
        exitCode = std::max(exitCode, kExitReadError);
    }

    errno = 0;
    PrintReport(out, list, options.m_format);
    out.flush();
    if (!out) {
        const int error = errno;
        err << kProgramName << ": write error on standard output";
        if (error != 0) {
            err << ": " << std::strerror(error);
        }
        err << '\n';
        exitCode = std::max(exitCode, kExitReadError);
    }
    return exitCode;
}

}  // namespace kelvane

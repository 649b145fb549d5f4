#include "cli/run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "cli/diff_run.h"
#include "cli/entry_collection.h"
#include "cli/entry_count.h"
#include "cli/error_report.h"
#include "cli/exclude_notes.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/report_file.h"
#include "cli/terminal_text.h"
#include "core/text_encoding.h"
#include "core/worker_pool.h"
#include "platform/console.h"
#include "platform/file_names.h"
#include "platform/system_encoding.h"
#include "platform/thread_descriptors.h"

namespace kelvane {

namespace {

// Writes the help's UTF-8 text to a terminal of `codeset`, line by line, as the table's texts go.
void WriteForTerminal(std::ostream& out, std::string_view text, const std::string& codeset) {
    TerminalText terminal(codeset);
    std::string converted;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        const bool lineEnds = end != std::string_view::npos;
        if (!lineEnds) {
            end = text.size();
        }
        terminal.Append(converted, text.substr(start, end - start), NameEncoding::Utf8);
        if (lineEnds) {
            converted += '\n';
        }
        start = end + 1;
    }
    out << converted;
}

// The paths of --files-from; none when there is no list. Failing, it says why and gives
// the exit code.
std::optional<int> ReadListedPaths(const Options& options, std::vector<std::string>& listed,
                                   std::ostream& err) {
    if (!options.m_filesFrom) {
        return std::nullopt;
    }
    const std::string& source = *options.m_filesFrom;
    const NameEncoding encoding = PathEncoding(options.m_encoding.value_or(SystemNameEncoding()));
    bool read = false;
    if (source == "-") {
        read = ReadPathList(std::cin, options.m_bNullSeparated, listed);
    } else {
        std::ifstream file(source, std::ios::binary);
        if (!file.is_open()) {
            ReportPathError(err, source, encoding, ErrorText(errno));
            return kExitUsage;
        }
        read = ReadPathList(file, options.m_bNullSeparated, listed);
    }
    if (!read) {
        ReportPathError(err, source, encoding, Translate("无法读取文件列表"));
        return kExitReadError;
    }
    return std::nullopt;
}

// CSV keeps a name's bytes as they are, for the programs that read it; a person reading it
// on a terminal gets each line as the table shows names, so that no name moves the cursor or
// retitles the window there.
void PrintCsvForTerminal(std::ostream& out, const FileList& list, const ReportOptions& report,
                         const std::string& codeset) {
    std::ostringstream csv;
    PrintReport(csv, list, OutputFormat::Csv, report);
    TerminalText terminal(codeset);
    const std::string_view text = csv.view();
    std::string shown;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        terminal.Append(shown, text.substr(start, end - start), list.GetEncoding());
        shown += '\n';
        start = end + 1;
    }
    out << shown;
}

// Prints the report of the counted list; false when `out` (or the --output file) could not
// take it (said on `err`).
bool PrintResults(const Options& options, const FileList& list, std::ostream& out,
                  std::ostream& err, const std::string* outCodeset) {
    if (options.m_outputFile) {
        // Made whole first, as it goes to a pipe, then put in the file's place at once.
        Options toStream = options;
        toStream.m_outputFile.reset();
        std::ostringstream report;
        return PrintResults(toStream, list, report, err, nullptr) &&
               WriteReportFile(*options.m_outputFile, report.view(),
                               PathEncoding(list.GetEncoding()), err);
    }
    errno = 0;
    FileList scratch;
    const FileList& printed = ListWithPathNames(list, scratch);
    ReportOptions report;
    report.m_languages = options.m_languages;
    report.m_bSummaryOnly = options.m_bSummary;
    report.m_bPaths = options.m_bPaths;
    report.m_nThreads = options.m_nJobs;
    std::unique_ptr<TerminalText> terminal;
    if (outCodeset != nullptr && options.m_format == OutputFormat::Table) {
        terminal = std::make_unique<TerminalText>(*outCodeset);
        report.m_pTerminal = terminal.get();
    }
    if (options.m_bByFolder && !options.m_bSummary) {
        report.m_bByFolder = true;
        report.m_folders =
            SummariseFolders(printed, options.m_nFolderDepth, std::string{'/', PathSeparator()});
        OrderFolders(report.m_folders, options.m_sort, options.m_bReverse);
    } else if (!options.m_bSummary) {
        report.m_order = OrderEntries(printed, options.m_sort, options.m_bReverse);
    }
    if (outCodeset != nullptr && options.m_format == OutputFormat::Csv) {
        PrintCsvForTerminal(out, printed, report, *outCodeset);
    } else {
        PrintReport(out, printed, options.m_format, report);
    }
    return CheckWritten(out, err);
}

// Collects, counts and reports; the exit code.
int CountAndReport(const Options& options, const std::vector<std::string>& listed,
                   std::ostream& out, std::ostream& err, bool errIsTerminal,
                   const std::string* outCodeset) {
    int exitCode = kExitOk;
    // One set of threads for the scan, the sort and the count, each thread with a descriptor
    // table of its own: every descriptor a stage's worker opens it closes before the stage
    // ends, so none is ever wanted on another thread.
    std::optional<WorkerPool> pool;
    if (options.m_nJobs > 1) {
        pool.emplace([] { return TakePrivateDescriptors(); });
    }
    WorkerPool* const threads = pool ? &*pool : nullptr;
    FileList list(options.m_encoding.value_or(SystemNameEncoding()));
    const Collected collected = CollectEntries(options, listed, list, err, threads);
    if (!collected.m_bAllFound) {
        exitCode = kExitUsage;
    } else if (!collected.m_bAllRead) {
        exitCode = kExitReadError;
    }
    std::unique_ptr<ProgressMeter> progress;
    if (options.m_bProgress && errIsTerminal) {
        progress = std::make_unique<ProgressMeter>(err, list, options.m_nJobs, StderrColumns);
    }
    const std::vector<EntryStatus> statuses =
        CountEntries(list, options.m_nJobs, progress.get(), &collected.m_countOrder, threads);
    if (progress != nullptr) {
        progress->Finish();
    }
    if (!ReportCountErrors(list, statuses, err)) {
        exitCode = std::max(exitCode, kExitReadError);
    }
    if (!PrintResults(options, list, out, err, outCodeset)) {
        exitCode = std::max(exitCode, kExitReadError);
    }
    if (!options.m_bQuiet) {
        NoteUnmatchedExcludes(options, collected.m_excludeHits, PathEncoding(list.GetEncoding()),
                              err);
    }
    if (collected.m_nUnreadableFolders > 0) {
        // Passed over as the desktop program passes over them, but not without a word.
        const std::size_t count = collected.m_nUnreadableFolders;
        ReportError(err, FillIn(TranslateCount("%s 个文件夹无法读取", "%s 个文件夹无法读取", count),
                                {std::to_string(count)}));
    }
    if (!options.m_bQuiet) {
        ReportCollectionNotes(collected, err);
    }
    return exitCode;
}

int RunUnguarded(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                 bool errIsTerminal, const std::string* outCodeset) {
    // On a terminal the help comes in its codeset, as the table does.
    std::ostringstream help;
    errno = 0;
    const ParsedOptions parsed = ParseOptions(
        argc, argv, outCodeset != nullptr ? static_cast<std::ostream&>(help) : out, err);
    if (outCodeset != nullptr) {
        WriteForTerminal(out, help.view(), *outCodeset);
    }
    if (!parsed.m_options) {
        // Help and version are output like a report: lost on the way, they are no success.
        return CheckWritten(out, err) ? parsed.m_nExitCode
                                      : std::max(parsed.m_nExitCode, kExitReadError);
    }
    const Options& options = *parsed.m_options;
    if (options.m_filesFrom == "-" &&
        std::find(options.m_paths.begin(), options.m_paths.end(), "-") != options.m_paths.end()) {
        ReportError(err, Translate("标准输入不能既是 --files-from - 的列表又是要统计的文件 -"));
        return kExitUsage;
    }
    if (options.m_bDiff) {
        return RunDiff(options, out, err, outCodeset);
    }
    std::vector<std::string> listed;
    if (const std::optional<int> failed = ReadListedPaths(options, listed, err)) {
        return *failed;
    }
    return CountAndReport(options, listed, out, err, errIsTerminal, outCodeset);
}

}  // namespace

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool errIsTerminal,
        const std::string* outCodeset) {
    // Looked up while memory is there: the catalog's text lives as long as the process.
    const char* const outOfMemory = Translate("内存不足");
    try {
        return RunUnguarded(argc, argv, out, err, errIsTerminal, outCodeset);
    } catch (const std::bad_alloc&) {
        out.flush();
        ReportError(err, outOfMemory);
        err.flush();
        return kExitReadError;
    }
}

}  // namespace kelvane

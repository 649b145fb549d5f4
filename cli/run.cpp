#include "cli/run.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>

#include "cli/messages.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/terminal_text.h"
#include "core/folder_scan.h"
#include "core/text_encoding.h"
#include "platform/child_process.h"
#include "platform/console.h"
#include "platform/file_names.h"
#include "platform/folder_enumerator.h"
#include "platform/open_budget.h"
#include "platform/path_probe.h"
#include "platform/source_file.h"
#include "platform/system_encoding.h"

namespace kelvane {

namespace {

constexpr const char* kProgramName = "kelvane-cli";

void ReportPathError(std::ostream& err, const std::string& path, const char* message) {
    err << kProgramName << ": " << path << ": " << message << '\n';
}

// The probes' fixed words for a path that is not there, the same on every system.
constexpr std::string_view kProbeNoSuchFile = "No such file or directory";

// The usual reason in the catalogs' words, for the locale's language.
const char* NoSuchFileText() {
    return Translate("没有那个文件或目录");
}

// The system's words for `error` (glibc's own catalogs translate them); the usual one in the
// catalogs' words, the same on every system.
const char* ErrorText(int error) {
    if (error == 0) {
        return Translate("无法读取");
    }
    return error == ENOENT ? NoSuchFileText() : std::strerror(error);
}

const char* ProbeErrorText(const PathProbe& probe) {
    return probe.m_strError == kProbeNoSuchFile ? NoSuchFileText() : probe.m_strError.c_str();
}

// Entries a worker takes at a time: neighbours in the counting order, mostly of one folder,
// so that each worker opens them by name in the folder it holds.
constexpr std::size_t kBatch = 32;

// How many files ahead an entry, and then its path, are fetched into the cache.
constexpr std::size_t kFetchEntry = 8;
constexpr std::size_t kFetchPath = 4;

// How often the calling thread redraws the progress line while workers count.
constexpr auto kProgressPoll = std::chrono::milliseconds(100);

// Passes reads through, telling the meter how many bytes came.
class MeteredSource final : public ByteSource {
  public:
    MeteredSource(ByteSource& source, ProgressMeter& meter, unsigned worker)
        : m_source(source), m_meter(meter), m_nWorker(worker) {}

    std::int64_t Read(char* buffer, std::size_t size) override {
        const std::int64_t got = m_source.Read(buffer, size);
        if (got > 0) {
            m_meter.AddBytes(m_nWorker, static_cast<std::uint64_t>(got));
        }
        return got;
    }

  private:
    ByteSource& m_source;
    ProgressMeter& m_meter;
    unsigned m_nWorker;
};

// Redraws the progress line from within a long file, for a count without worker threads.
class PollingSink final : public ProgressSink {
  public:
    explicit PollingSink(ProgressMeter& meter) : m_meter(meter) {}
    void OnTick() override { m_meter.Poll(); }

  private:
    ProgressMeter& m_meter;
};

// `path` is the worker's buffer for the entry's path, so that a path costs no allocation.
void CountEntry(LineCounter& counter, FolderOpener& opener, std::string& path, FileEntry& entry,
                EntryStatus& status, ProgressMeter* meter, unsigned worker, ProgressSink* ticks) {
    const Language language = entry.m_language;
    FileCount count;
    path.clear();
    entry.AppendPath(path);
    OpenedSource opened = opener.Open(path, entry.m_bRegular);
    if (opened.m_source == nullptr) {
        count.m_status =
            opened.m_nShortage != 0 ? CountStatus::NoResources : CountStatus::NotCounted;
        count.m_nError = opened.m_nShortage;
    } else if (meter == nullptr) {
        count = counter.Count(*opened.m_source, language, nullptr);
    } else {
        MeteredSource metered(*opened.m_source, *meter, worker);
        count = counter.Count(metered, language, ticks);
    }
    if (meter != nullptr) {
        meter->AddFile(worker);
    }
    entry.m_counts = count.m_counts;
    status.m_status = count.m_status;
    status.m_nError = count.m_nError;
}

// A file named by itself is counted whatever its extension: with the first language that
// takes the extension, else with the first language.
FileRef& AddFileArgument(FoundFiles& found, const std::string& path, const Options& options,
                         NameEncoding encoding) {
    const std::size_t separator = FindLastSeparator(path, encoding);
    const std::string_view name = separator == std::string::npos
                                      ? std::string_view(path)
                                      : std::string_view(path).substr(separator + 1);
    FileRef& file = found.Add(path, name);
    file.m_language = MatchLanguage(name, options.m_scan.m_languages, encoding)
                          .value_or(options.m_languages.front());
    return file;
}

// The files git tracks under `folder`, taken as a folder scan takes them: by the languages'
// extensions and the excludes. git runs without a shell and lists with -z, so that no name
// is quoted, split or expanded on the way.
bool CollectGitFiles(const std::string& folder, const ScanRules& rules, NameEncoding encoding,
                     FoundFiles& found, std::ostream& err) {
    const ChildOutput git = RunChild({"git", "-C", folder, "ls-files", "-z"});
    if (!git.m_bStarted || git.m_nExitStatus != 0) {
        const std::string why = git.m_bStarted
                                    ? FillIn(Translate("git ls-files 失败，退出状态 %s"),
                                             {std::to_string(git.m_nExitStatus)})
                                    : FillIn(Translate("无法运行 git：%s"), {git.m_strError});
        ReportPathError(err, folder, why.c_str());
        return false;
    }
    // git names files with '/' on every system.
    std::string prefix = folder;
    if (prefix.empty() || prefix.back() != '/') {
        prefix += '/';
    }
    const std::string_view listing = git.m_strOutput;
    std::string path;
    for (std::size_t start = 0; start < listing.size();) {
        std::size_t end = listing.find('\0', start);
        if (end == std::string_view::npos) {
            end = listing.size();
        }
        const std::string_view relative = listing.substr(start, end - start);
        start = end + 1;
        const std::size_t slash = FindLastChar(relative, '/', encoding);
        const std::string_view name =
            slash == std::string_view::npos ? relative : relative.substr(slash + 1);
        const std::optional<Language> language = MatchLanguage(name, rules.m_languages, encoding);
        if (relative.empty() || !language || ExcludedPath(rules, relative, '/', encoding)) {
            continue;
        }
        path.assign(prefix);
        path += relative;
        found.Add(path, name, prefix.size()).m_language = *language;
    }
    return true;
}

// The list as it is printed: in its order, but where list names are not the paths' own
// bytes (Windows), with every name taken from its path again, so that a name prints whole
// even where the list's code page lacks some of its characters.
const FileList& ListToPrint(const FileList& list, FileList& scratch) {
    const NameEncoding encoding = PathEncoding(list.GetEncoding());
    if (encoding == list.GetEncoding()) {
        return list;
    }
    scratch = FileList(encoding);
    for (const FileEntry& entry : list.Entries()) {
        const std::string path = entry.Path();
        const std::size_t separator = FindLastSeparator(path, encoding);
        const std::string_view name = separator == std::string::npos
                                          ? std::string_view(path)
                                          : std::string_view(path).substr(separator + 1);
        FileEntry& shown = scratch.InsertAt(scratch.GetSize(), path, name, entry.Relative());
        shown.m_counts = entry.m_counts;
        shown.m_language = entry.m_language;
        shown.m_bRegular = entry.m_bRegular;
    }
    return scratch;
}

}  // namespace

bool ReadPathList(std::istream& in, bool nullSeparated, std::vector<std::string>& paths) {
    const char separator = nullSeparated ? '\0' : '\n';
    std::string path;
    while (std::getline(in, path, separator)) {
        if (!path.empty()) {
            paths.push_back(std::move(path));
        }
        path.clear();
    }
    return !in.bad();
}

Collected CollectEntries(const Options& options, const std::vector<std::string>& listed,
                         FileList& list, std::ostream& err) {
    // Paths and the names taken from them are in the path encoding until ToListNames.
    const NameEncoding encoding = PathEncoding(list.GetEncoding());
    Collected collected;
    FoundFiles found;
    const auto collect = [&](const std::string& path, bool fromGit) {
        const PathProbe probe = ProbePath(path);
        if (probe.m_kind == PathKind::Missing) {
            ReportPathError(err, path, ProbeErrorText(probe));
            if (probe.m_bShortage) {
                collected.m_bAllRead = false;
            } else {
                collected.m_bAllFound = false;
            }
            return;
        }
        if (probe.m_kind == PathKind::Folder && fromGit) {
            if (!CollectGitFiles(path, options.m_scan, encoding, found, err)) {
                collected.m_bAllFound = false;
            }
            return;
        }
        if (probe.m_kind == PathKind::Folder) {
            const ScanReport report = ScanFolder(path, options.m_scan, encoding,
                                                 MakeFolderEnumerator, options.m_nJobs, found);
            if (!report.m_bRootOpened) {
                // A folder the user named is no part of a tree to pass over quietly.
                ReportPathError(err, path, ErrorText(report.m_rootFailure.m_nError));
                collected.m_bAllRead = false;
            }
            for (const auto& [folder, failure] : report.m_shortages) {
                ReportPathError(err, folder, ErrorText(failure.m_nError));
                collected.m_bAllRead = false;
            }
            collected.m_nUnreadableFolders += report.m_nUnreadableFolders;
            return;
        }
        AddFileArgument(found, path, options, encoding).m_bRegular = probe.m_bRegular;
    };
    for (const std::string& path : options.m_paths) {
        collect(path, options.m_bGit);
    }
    for (const std::string& path : listed) {
        collect(path, false);
    }
    ToListNames(found, list.GetEncoding());
    list.InsertAllSorted(std::move(found), options.m_nJobs, &collected.m_countOrder);
    return collected;
}

std::vector<EntryStatus> CountEntries(FileList& list, unsigned jobs, ProgressMeter* progress,
                                      const std::vector<std::uint32_t>* order) {
    const auto size = static_cast<std::size_t>(list.GetSize());
    std::vector<EntryStatus> statuses(size);
    if (order != nullptr && order->size() != size) {
        order = nullptr;
    }
    // The k-th entry to count, and its status.
    const auto index = [&](std::size_t k) -> std::size_t {
        return order != nullptr ? (*order)[k] : k;
    };
    const auto entry = [&](std::size_t k) -> FileEntry& {
        return list.ElementAt(static_cast<std::int64_t>(index(k)));
    };
    // Taken in discovery order, the entries lie scattered over the sorted list: each is
    // fetched a few files ahead, and its path once the entry itself has come.
    const auto fetchAhead = [&](std::size_t k) {
        if (order == nullptr) {
            return;
        }
        if (k + kFetchEntry < size) {
            __builtin_prefetch(&entry(k + kFetchEntry));
        }
        if (k + kFetchPath < size) {
            __builtin_prefetch(entry(k + kFetchPath).m_pName);
        }
    };

    if (jobs <= 1 || size <= 1) {
        LineCounter counter;
        FolderOpener opener;
        std::string path;
        std::unique_ptr<PollingSink> ticks;
        if (progress != nullptr) {
            ticks = std::make_unique<PollingSink>(*progress);
        }
        for (std::size_t k = 0; k < size; ++k) {
            fetchAhead(k);
            CountEntry(counter, opener, path, entry(k), statuses[index(k)], progress, 0,
                       ticks.get());
            if (progress != nullptr) {
                progress->Poll();
            }
        }
        return statuses;
    }

    // Each entry is taken by exactly one worker, which alone writes its counts and status;
    // join() hands them all to this thread.
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    unsigned running = 0;  // guarded by mutex
    std::atomic<bool> outOfMemory{false};
    const auto work = [&](unsigned worker) {
        try {
            LineCounter counter;
            FolderOpener opener;
            std::string path;
            for (std::size_t start;
                 (start = next.fetch_add(kBatch, std::memory_order_relaxed)) < size;) {
                const std::size_t end = std::min(start + kBatch, size);
                for (std::size_t k = start; k < end; ++k) {
                    fetchAhead(k);
                    CountEntry(counter, opener, path, entry(k), statuses[index(k)], progress,
                               worker, nullptr);
                }
            }
        } catch (const std::bad_alloc&) {
            // The others stop too: the run ends with the message either way.
            outOfMemory.store(true);
            next.store(size);
        }
        const std::lock_guard<std::mutex> lock(mutex);
        --running;
        finished.notify_one();
    };

    const auto workers = static_cast<unsigned>(std::min<std::size_t>(jobs, size));
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (unsigned w = 0; w < workers; ++w) {
        const std::lock_guard<std::mutex> lock(mutex);
        try {
            threads.emplace_back(work, w);
            ++running;
        } catch (const std::system_error&) {
            break;  // the threads that did start take every entry between them
        }
    }
    if (threads.empty()) {
        ++running;
        work(0);
    }
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, kProgressPoll);
            if (progress != nullptr) {
                lock.unlock();
                progress->Poll();
                lock.lock();
            }
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (outOfMemory.load()) {
        throw std::bad_alloc();
    }
    return statuses;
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
        if (status == CountStatus::ReadError) {
            ReportPathError(err, path, "Read file error");
            allRead = false;
        } else {
            ReportPathError(err, path, std::strerror(statuses[i].m_nError));
            allRead = false;
        }
    }
    return allRead;
}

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

int RunUnguarded(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                 bool errIsTerminal, const std::string* outCodeset) {
    // On a terminal the help comes in its codeset, as the table does.
    std::ostringstream help;
    const ParsedOptions parsed = ParseOptions(
        argc, argv, outCodeset != nullptr ? static_cast<std::ostream&>(help) : out, err);
    if (outCodeset != nullptr) {
        WriteForTerminal(out, help.view(), *outCodeset);
    }
    if (!parsed.m_options) {
        return parsed.m_nExitCode;
    }
    const Options& options = *parsed.m_options;

    int exitCode = kExitOk;
    std::vector<std::string> listed;
    if (options.m_filesFrom) {
        const std::string& source = *options.m_filesFrom;
        bool read = false;
        if (source == "-") {
            read = ReadPathList(std::cin, options.m_bNullSeparated, listed);
        } else {
            std::ifstream file(source, std::ios::binary);
            if (!file.is_open()) {
                ReportPathError(err, source, std::strerror(errno));
                return kExitUsage;
            }
            read = ReadPathList(file, options.m_bNullSeparated, listed);
        }
        if (!read) {
            ReportPathError(err, source, Translate("无法读取文件列表"));
            return kExitReadError;
        }
    }
    FileList list(options.m_encoding.value_or(SystemNameEncoding()));
    const Collected collected = CollectEntries(options, listed, list, err);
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
        CountEntries(list, options.m_nJobs, progress.get(), &collected.m_countOrder);
    if (progress != nullptr) {
        progress->Finish();
    }
    if (!ReportCountErrors(list, statuses, err)) {
        exitCode = std::max(exitCode, kExitReadError);
    }

    errno = 0;
    FileList scratch;
    const FileList& printed = ListToPrint(list, scratch);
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
    if (!options.m_bSummary) {
        report.m_order = OrderEntries(printed, options.m_sort, options.m_bReverse);
    }
    PrintReport(out, printed, options.m_format, report);
    out.flush();
    if (!out) {
        const int error = errno;
        err << kProgramName << ": " << Translate("写标准输出出错");
        if (error != 0) {
            err << ": " << std::strerror(error);
        }
        err << '\n';
        exitCode = std::max(exitCode, kExitReadError);
    }
    if (collected.m_nUnreadableFolders > 0) {
        // Passed over as the desktop program passes over them, but not without a word.
        const std::size_t count = collected.m_nUnreadableFolders;
        err << kProgramName << ": "
            << FillIn(TranslateCount("%s 个文件夹无法读取", "%s 个文件夹无法读取", count),
                      {std::to_string(count)})
            << '\n';
    }
    return exitCode;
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
        err << kProgramName << ": " << outOfMemory << '\n';
        err.flush();
        return kExitReadError;
    }
}

}  // namespace kelvane

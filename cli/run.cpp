#include "cli/run.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "cli/options.h"
#include "cli/output.h"
#include "core/folder_scan.h"
#include "core/text_encoding.h"
#include "platform/folder_enumerator.h"
#include "platform/path_probe.h"
#include "platform/source_file.h"
#include "platform/system_encoding.h"

namespace kelvane {

namespace {

constexpr const char* kProgramName = "kelvane-cli";

void ReportPathError(std::ostream& err, const std::string& path, const char* message) {
    err << kProgramName << ": " << path << ": " << message << '\n';
}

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

void CountEntry(LineCounter& counter, FileEntry& entry, CountStatus& status, Language language,
                ProgressMeter* meter, unsigned worker, ProgressSink* ticks) {
    FileCount count;
    if (meter == nullptr) {
        count = CountSourceFile(counter, entry.m_strPath, language);
    } else {
        if (std::unique_ptr<ByteSource> source = OpenSourceFile(entry.m_strPath)) {
            MeteredSource metered(*source, *meter, worker);
            count = counter.Count(metered, language, ticks);
        } else {
            count.m_status = CountStatus::NotCounted;
        }
        meter->AddFile(worker);
    }
    entry.m_counts = count.m_counts;
    status = count.m_status;
}

}  // namespace

bool CollectEntries(const std::vector<std::string>& paths, Language language, FileList& list,
                    std::ostream& err) {
    const NameEncoding encoding = list.GetEncoding();
    bool allFound = true;
    std::vector<FileEntry> found;
    const std::unique_ptr<FolderEnumerator> enumerator = MakeFolderEnumerator();
    for (const std::string& path : paths) {
        const PathProbe probe = ProbePath(path);
        if (probe.m_kind == PathKind::Missing) {
            ReportPathError(err, path, probe.m_strError.c_str());
            allFound = false;
            continue;
        }
        if (probe.m_kind == PathKind::Folder) {
            ScanFolder(path, language, encoding, *enumerator, found);
            continue;
        }
        const std::size_t separator = FindLastSeparator(path, encoding);
        FileEntry entry;
        entry.m_strPath = path;
        entry.m_strName = separator == std::string::npos ? path : path.substr(separator + 1);
        found.push_back(std::move(entry));
    }
    list.InsertAllSorted(std::move(found));
    return allFound;
}

std::vector<CountStatus> CountEntries(FileList& list, Language language, unsigned jobs,
                                      ProgressMeter* progress) {
    const auto size = static_cast<std::size_t>(list.GetSize());
    std::vector<CountStatus> statuses(size);
    const auto entry = [&](std::size_t i) -> FileEntry& {
        return list.ElementAt(static_cast<std::int64_t>(i));
    };

    if (jobs <= 1 || size <= 1) {
        LineCounter counter;
        std::unique_ptr<PollingSink> ticks;
        if (progress != nullptr) {
            ticks = std::make_unique<PollingSink>(*progress);
        }
        for (std::size_t i = 0; i < size; ++i) {
            CountEntry(counter, entry(i), statuses[i], language, progress, 0, ticks.get());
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
    const auto work = [&](unsigned worker) {
        LineCounter counter;
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < size;) {
            CountEntry(counter, entry(i), statuses[i], language, progress, worker, nullptr);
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

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
        bool errIsTerminal) {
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
    std::unique_ptr<ProgressMeter> progress;
    if (options.m_bProgress && errIsTerminal) {
        progress = std::make_unique<ProgressMeter>(err, list, options.m_nJobs);
    }
    const std::vector<CountStatus> statuses =
        CountEntries(list, options.m_language, options.m_nJobs, progress.get());
    if (progress != nullptr) {
        progress->Finish();
    }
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

#include "cli/entry_count.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "core/chunked_count.h"
#include "core/parallel_for.h"
#include "platform/open_budget.h"
#include "platform/source_file.h"
#include "platform/thread_descriptors.h"

namespace kelvane {

namespace {

// Entries a worker takes at a time: neighbours in the counting order, mostly of one folder,
// so that each worker opens them by name in the folder it holds. Fewer towards the end, and
// an idle worker takes half of what a busy one still holds, so that large files side by side
// still go to different workers.
constexpr std::size_t kBatch = 32;

// How many files ahead an entry, and then its path, are fetched into the cache.
constexpr std::size_t kFetchEntry = 8;
constexpr std::size_t kFetchPath = 4;

// A file this large is counted once the others are done, on every worker at once, in pieces
// of about a quarter of its share per worker (so that a slow piece holds up little), none
// below kMinChunkSize (so that finding each piece's first line costs nothing to speak of).
constexpr std::int64_t kLargeFileSize = std::int64_t{64} << 20;
constexpr std::int64_t kPiecesPerWorker = 4;
constexpr std::int64_t kMinChunkSize = std::int64_t{16} << 20;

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

// The large files that workers put off, by their place in the counting order.
class LargeFiles {
  public:
    void Add(std::size_t k) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_places.push_back(k);
    }
    // In the counting order; once every worker has stopped.
    std::vector<std::size_t> Take() {
        std::sort(m_places.begin(), m_places.end());
        return std::move(m_places);
    }

  private:
    std::mutex m_mutex;
    std::vector<std::size_t> m_places;  // guarded by m_mutex
};

// `path` is the worker's buffer for the entry's path, so that a path costs no allocation.
// With `large`, a file that the platform can read at any offset and that is at least
// kLargeFileSize long is left uncounted: true.
bool CountEntry(LineCounter& counter, FolderOpener& opener, std::string& path, FileEntry& entry,
                EntryStatus& status, ProgressMeter* meter, unsigned worker, ProgressSink* ticks,
                bool putOffLarge = false) {
    const Language language = entry.m_language;
    FileCount count;
    path.clear();
    entry.AppendPath(path);
    // A pipe, a FIFO or "-" named by the user is read as a stream; found ones never are.
    OpenedSource opened = entry.m_bNamed && path == "-"
                              ? OpenNamedStream(path)
                              : opener.Open(path, entry.m_bRegular, entry.RelativeStart());
    if (opened.m_source == nullptr && entry.m_bNamed && path != "-" && opened.m_nError == 0 &&
        opened.m_nShortage == 0) {
        opened = OpenNamedStream(path);
    }
    if (putOffLarge && opened.m_pPositional != nullptr && opened.m_nSize >= kLargeFileSize) {
        return true;
    }
    if (opened.m_source == nullptr) {
        count = UnopenedCount(opened);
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
    return false;
}

// Counts a large file in pieces on `jobs` threads started here, which share this thread's
// descriptor table and so the file's descriptor (the pool's threads have tables of their own).
void CountLargeEntry(LineCounter& counter, std::string& path, FileEntry& entry, EntryStatus& status,
                     ProgressMeter* meter, unsigned jobs) {
    path.clear();
    entry.AppendPath(path);
    OpenedSource opened = OpenSourceFile(path, entry.m_bRegular);
    FileCount count;
    if (opened.m_source == nullptr) {
        count = UnopenedCount(opened);
    } else if (opened.m_pPositional == nullptr) {
        count = counter.Count(*opened.m_source, entry.m_language, nullptr);
    } else {
        ChunkPlan plan;
        plan.m_nWorkers = jobs;
        plan.m_nChunkSize =
            std::max(kMinChunkSize, opened.m_nSize / (kPiecesPerWorker * std::int64_t{jobs}));
        count =
            CountInChunks(*opened.m_pPositional, opened.m_nSize, entry.m_language, plan, counter);
        if (meter != nullptr) {
            meter->AddBytes(0,
                            static_cast<std::uint64_t>(std::max<std::int64_t>(opened.m_nSize, 0)));
        }
    }
    if (meter != nullptr) {
        meter->AddFile(0);
    }
    entry.m_counts = count.m_counts;
    status.m_status = count.m_status;
    status.m_nError = count.m_nError;
}

// The entries in the order they are counted, with the status slot of each.
class CountPlan {
  public:
    CountPlan(FileList& list, const std::vector<std::uint32_t>* order)
        : m_list(list),
          m_nSize(static_cast<std::size_t>(list.GetSize())),
          m_order(order != nullptr && order->size() == m_nSize ? order : nullptr),
          m_statuses(m_nSize) {}

    std::size_t Size() const { return m_nSize; }
    std::vector<EntryStatus> TakeStatuses() { return std::move(m_statuses); }

    // Counts the k-th entry of the order; with `large`, puts it there instead when it is a
    // large file.
    void Count(std::size_t k, LineCounter& counter, FolderOpener& opener, std::string& path,
               ProgressMeter* meter, unsigned worker, ProgressSink* ticks,
               LargeFiles* large = nullptr) {
        FetchAhead(k);
        const bool putOff = CountEntry(counter, opener, path, Entry(k), m_statuses[Index(k)], meter,
                                       worker, ticks, large != nullptr);
        if (putOff && large != nullptr) {
            large->Add(k);
        }
    }

    // Counts the k-th entry of the order in pieces.
    void CountLarge(std::size_t k, LineCounter& counter, std::string& path, ProgressMeter* meter,
                    unsigned jobs) {
        CountLargeEntry(counter, path, Entry(k), m_statuses[Index(k)], meter, jobs);
    }

  private:
    std::size_t Index(std::size_t k) const { return m_order != nullptr ? (*m_order)[k] : k; }
    FileEntry& Entry(std::size_t k) {
        return m_list.ElementAt(static_cast<std::int64_t>(Index(k)));
    }

    // Taken in discovery order, the entries lie scattered over the sorted list: each is
    // fetched a few files ahead with its status slot, and its path once the entry itself has
    // come.
    void FetchAhead(std::size_t k) {
        if (m_order == nullptr) {
            return;
        }
        if (k + kFetchEntry < m_nSize) {
            __builtin_prefetch(&Entry(k + kFetchEntry));
            __builtin_prefetch(&m_statuses[Index(k + kFetchEntry)], 1);
        }
        if (k + kFetchPath < m_nSize) {
            __builtin_prefetch(Entry(k + kFetchPath).m_pName);
        }
    }

    FileList& m_list;
    std::size_t m_nSize;
    const std::vector<std::uint32_t>* m_order;  // none: list order
    // Each slot is written by the one worker that counts its entry.
    std::vector<EntryStatus> m_statuses;
};

// The large files put off, each on `jobs` threads.
void CountLargeFiles(CountPlan& plan, LargeFiles& large, ProgressMeter* progress, unsigned jobs) {
    const std::vector<std::size_t> places = large.Take();
    if (places.empty()) {
        return;
    }
    LineCounter counter;
    std::string path;
    for (const std::size_t k : places) {
        plan.CountLarge(k, counter, path, progress, jobs);
        if (progress != nullptr) {
            progress->Poll();
        }
    }
}

// With `jobs` above 1, a large file is still counted on that many threads.
void CountSerially(CountPlan& plan, ProgressMeter* progress, unsigned jobs) {
    LineCounter counter;
    FolderOpener opener;
    std::string path;
    std::unique_ptr<PollingSink> ticks;
    if (progress != nullptr) {
        ticks = std::make_unique<PollingSink>(*progress);
    }
    LargeFiles large;
    for (std::size_t k = 0; k < plan.Size(); ++k) {
        plan.Count(k, counter, opener, path, progress, 0, ticks.get(), jobs > 1 ? &large : nullptr);
        if (progress != nullptr) {
            progress->Poll();
        }
    }
    CountLargeFiles(plan, large, progress, jobs);
}

void CountInParallel(CountPlan& plan, unsigned jobs, ProgressMeter* progress, WorkerPool* pool) {
    ParallelPlan parallel;
    parallel.m_nWorkers = jobs;
    parallel.m_pPool = pool;
    parallel.m_nBatch = kBatch;
    parallel.m_bShrinking = true;
    parallel.m_bStealing = true;
    // Each worker opens and closes its own files only, so a table of its own spares every
    // open and close the lock of the one the process shares; nothing is open for counting
    // before the workers start, so no table holds another's files.
    parallel.m_prepareThread = [] { TakePrivateDescriptors(); };
    if (progress != nullptr) {
        // The meter has a slot for each of the `jobs` workers; this thread only draws.
        parallel.m_poll = [progress] { progress->Poll(); };
        parallel.m_pollInterval = kProgressPoll;
    }
    // Each entry is taken by exactly one worker, which alone writes its counts and status;
    // the end of the run hands them all to this thread.
    LargeFiles large;
    const ParallelResult result = ParallelFor(plan.Size(), parallel, [&](WorkShare& share) {
        LineCounter counter;
        FolderOpener opener;
        std::string path;
        for (IndexRange range; share.Next(range);) {
            for (std::size_t k = range.m_nBegin; k < range.m_nEnd; ++k) {
                plan.Count(k, counter, opener, path, progress, share.Worker(), nullptr, &large);
            }
        }
    });
    if (result == ParallelResult::OutOfMemory) {
        // Every worker has stopped: the run ends with the message either way.
        throw std::bad_alloc();
    }
    CountLargeFiles(plan, large, progress, jobs);
}

}  // namespace

std::vector<EntryStatus> CountEntries(FileList& list, unsigned jobs, ProgressMeter* progress,
                                      const std::vector<std::uint32_t>* order, WorkerPool* pool) {
    CountPlan plan(list, order);
    if (jobs <= 1 || plan.Size() <= 1) {
        CountSerially(plan, progress, jobs);
    } else {
        CountInParallel(plan, jobs, progress, pool);
    }
    return plan.TakeStatuses();
}

}  // namespace kelvane

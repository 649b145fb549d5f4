#include "cli/entry_count.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <string>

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
    // A pipe, a FIFO or "-" named by the user is read as a stream; found ones never are.
    OpenedSource opened = entry.m_bNamed && path == "-"
                              ? OpenNamedStream(path)
                              : opener.Open(path, entry.m_bRegular, entry.RelativeStart());
    if (opened.m_source == nullptr && entry.m_bNamed && path != "-" && opened.m_nError == 0 &&
        opened.m_nShortage == 0) {
        opened = OpenNamedStream(path);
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

    // Counts the k-th entry of the order.
    void Count(std::size_t k, LineCounter& counter, FolderOpener& opener, std::string& path,
               ProgressMeter* meter, unsigned worker, ProgressSink* ticks) {
        FetchAhead(k);
        CountEntry(counter, opener, path, Entry(k), m_statuses[Index(k)], meter, worker, ticks);
    }

  private:
    std::size_t Index(std::size_t k) const { return m_order != nullptr ? (*m_order)[k] : k; }
    FileEntry& Entry(std::size_t k) {
        return m_list.ElementAt(static_cast<std::int64_t>(Index(k)));
    }

    // Taken in discovery order, the entries lie scattered over the sorted list: each is
    // fetched a few files ahead, and its path once the entry itself has come.
    void FetchAhead(std::size_t k) {
        if (m_order == nullptr) {
            return;
        }
        if (k + kFetchEntry < m_nSize) {
            __builtin_prefetch(&Entry(k + kFetchEntry));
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

void CountSerially(CountPlan& plan, ProgressMeter* progress) {
    LineCounter counter;
    FolderOpener opener;
    std::string path;
    std::unique_ptr<PollingSink> ticks;
    if (progress != nullptr) {
        ticks = std::make_unique<PollingSink>(*progress);
    }
    for (std::size_t k = 0; k < plan.Size(); ++k) {
        plan.Count(k, counter, opener, path, progress, 0, ticks.get());
        if (progress != nullptr) {
            progress->Poll();
        }
    }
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
    const ParallelResult result = ParallelFor(plan.Size(), parallel, [&](WorkShare& share) {
        LineCounter counter;
        FolderOpener opener;
        std::string path;
        for (IndexRange range; share.Next(range);) {
            for (std::size_t k = range.m_nBegin; k < range.m_nEnd; ++k) {
                plan.Count(k, counter, opener, path, progress, share.Worker(), nullptr);
            }
        }
    });
    if (result == ParallelResult::OutOfMemory) {
        // Every worker has stopped: the run ends with the message either way.
        throw std::bad_alloc();
    }
}

}  // namespace

std::vector<EntryStatus> CountEntries(FileList& list, unsigned jobs, ProgressMeter* progress,
                                      const std::vector<std::uint32_t>* order, WorkerPool* pool) {
    CountPlan plan(list, order);
    if (jobs <= 1 || plan.Size() <= 1) {
        CountSerially(plan, progress);
    } else {
        CountInParallel(plan, jobs, progress, pool);
    }
    return plan.TakeStatuses();
}

}  // namespace kelvane

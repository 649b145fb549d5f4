#pragma once

#include <cstdint>
#include <vector>

#include "cli/progress.h"
#include "core/file_list.h"
#include "core/line_counter.h"

namespace kelvane {

class WorkerPool;

// How counting one entry went; m_nError is the system's error code behind NoResources, or
// behind NotCounted when the entry could not be looked at or opened (0: it is there, but no
// file to read).
struct EntryStatus {
    CountStatus m_status = CountStatus::Ok;
    int m_nError = 0;
};

// Counts every entry into its counts, with its language's rule; the result holds each
// entry's status at the entry's index. With `jobs` 1 the entries are counted one by one on the
// calling thread; with more, on that many workers (fewer when there are fewer files), each
// with its own counter: with `progress`, threads of their own while the calling thread keeps
// it drawn, else the calling thread among them. With `order` (a
// permutation of the list's indexes) the entries are taken in that order. The results are the
// same for every number of jobs and every order. Memory running out in a worker is handed on:
// std::bad_alloc leaves here, on the calling thread, after every worker has stopped. With
// `pool`, the workers' threads come from it, and it gives them their own descriptor tables.
std::vector<EntryStatus> CountEntries(FileList& list, unsigned jobs = 1,
                                      ProgressMeter* progress = nullptr,
                                      const std::vector<std::uint32_t>* order = nullptr,
                                      WorkerPool* pool = nullptr);

}  // namespace kelvane

#include "platform/thread_descriptors.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace kelvane {

bool TakePrivateDescriptors() {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer keeps one record a descriptor number for the whole process: a number
    // that two tables use for two files would look to it like one file closed on one thread
    // while another reads it. Under it the threads keep sharing the table.
    return false;
#elif defined(__linux__)
    // Fails only for want of memory for the copy: the thread then shares the table as before.
    return ::unshare(CLONE_FILES) == 0;
#else
    return false;
#endif
}

}  // namespace kelvane

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "platform/thread_descriptors.h"

namespace kelvane {
namespace {

bool IsOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

// A thread with a table of its own closes its copy of a descriptor opened before, and what it
// opens afterwards is its own: the process's descriptor stays open and reads what it read.
TEST(ThreadDescriptorsTest, ClosingInAPrivateTableLeavesTheSharedOneOpen) {
#if !defined(__linux__)
    GTEST_SKIP() << "only Linux gives a thread a table of its own";
#elif defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "under ThreadSanitizer threads keep sharing the table";
#endif
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    bool took = false;
    bool closedThere = false;
    int openedThere = -1;
    std::thread thread([&] {
        took = TakePrivateDescriptors();
        closedThere = ::close(fds[0]) == 0 && !IsOpen(fds[0]);
        // The lowest free number there is the one just closed: it now names another file.
        openedThere = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (openedThere >= 0) {
            ::close(openedThere);
        }
    });
    thread.join();
    EXPECT_TRUE(took);
    EXPECT_TRUE(closedThere);
    EXPECT_EQ(openedThere, fds[0]);
    ASSERT_TRUE(IsOpen(fds[0]));
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    char got = 0;
    EXPECT_EQ(::read(fds[0], &got, 1), 1);
    EXPECT_EQ(got, 'x');
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace
}  // namespace kelvane

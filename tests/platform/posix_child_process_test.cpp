// RunChild on POSIX: signals, descriptors, the whole environment, running short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process_fixture.h"
#include "platform/child_process.h"
#include "platform/message_catalog.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

using PosixChildProcessTest = ChildProcessTest;
using PosixChildProcessDeathTest = ChildProcessTest;

TEST_F(PosixChildProcessTest, SignalGivesStatus128PlusItsNumber) {
    for (const int signal : {SIGTERM, SIGKILL, SIGUSR1, SIGPIPE}) {
        const ChildOutput child = RunGit({"signal", std::to_string(signal)});
        EXPECT_TRUE(child.m_bStarted) << signal << ": " << child.m_strError;
        EXPECT_EQ(child.m_nExitStatus, 128 + signal);
    }
}

// Nothing but what was named, not even what every environment has.
TEST_F(PosixChildProcessTest, EnvironmentIsExactlyWhatWasNamed) {
    SetVariable("HOME", "/home/someone");
    SetVariable("LANG", std::nullopt);
    ChildCommand command;
    command.m_args = {"git", "env"};
    command.m_keptVariables = {"HOME", "LANG"};
    command.m_setVariables = {{"GIT_TERMINAL_PROMPT", "0"}};
    const ChildOutput child = RunChild(command);
    ASSERT_TRUE(child.m_bStarted) << child.m_strError;
    EXPECT_EQ(Items(child.m_strOutput),
              (std::vector<std::string>{"HOME=/home/someone", "GIT_TERMINAL_PROMPT=0"}));
}

// Without PATH the lookup takes the system's default path, as execvp does.
TEST_F(PosixChildProcessTest, NoPathMeansTheSystemDefault) {
    SetVariable("PATH", std::nullopt);
    ChildCommand command;
    command.m_args = {"true"};
    const ChildOutput child = RunChild(command);
    EXPECT_TRUE(child.m_bStarted) << child.m_strError;
    EXPECT_EQ(child.m_nExitStatus, 0);
}

// What this process ignores or blocks (a writer ignores SIGPIPE) would change how the child
// ends.
TEST_F(PosixChildProcessTest, SignalsReachTheChildAsByDefault) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction oldPipe {};
    sigaction(SIGPIPE, &ignore, &oldPipe);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigset_t oldMask;
    sigprocmask(SIG_BLOCK, &blocked, &oldMask);

    const ChildOutput child = RunGit({"signals"});

    sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    sigaction(SIGPIPE, &oldPipe, nullptr);
    ASSERT_TRUE(child.m_bStarted) << child.m_strError;
    EXPECT_EQ(Items(child.m_strOutput), std::vector<std::string>{});
}

TEST_F(PosixChildProcessTest, OnlyTheStandardDescriptorsAreInherited) {
    const int open = ::open("/dev/null", O_RDONLY);  // without O_CLOEXEC, as a library might
    ASSERT_GE(open, 0);
    const ChildOutput child = RunGit({"fds"});
    ::close(open);
    ASSERT_TRUE(child.m_bStarted) << child.m_strError;
    EXPECT_EQ(Items(child.m_strOutput), (std::vector<std::string>{"0", "1", "2"}));
}

// A folder or a file that cannot be run, earlier on PATH, is passed over as execvp passes
// over it.
TEST_F(PosixChildProcessTest, WhatCannotBeRunOnPathIsPassedOver) {
    struct Case {
        const char* m_name;
        void (*m_make)(const fs::path& git);
    };
    const Case cases[] = {
        {"folder", [](const fs::path& git) { fs::create_directories(git); }},
        {"not executable",
         [](const fs::path& git) {
             std::FILE* file = std::fopen(git.c_str(), "w");
             std::fputs("#!/bin/sh\necho planted\n", file);
             std::fclose(file);
             ::chmod(git.c_str(), 0644);
         }},
    };
    for (const Case& c : cases) {
        const fs::path first = m_root / c.m_name;
        fs::create_directories(first);
        c.m_make(first / "git");
        SetVariable("PATH", first.string() + ":" + m_bin.string());
        const ChildOutput child = RunGit({"self"});
        ASSERT_TRUE(child.m_bStarted) << c.m_name << ": " << child.m_strError;
        EXPECT_EQ(Items(child.m_strOutput), std::vector<std::string>{m_git.string()}) << c.m_name;
    }
}

// With some of this process's standard streams closed, the pipe's ends take their numbers;
// the child must still get its output on 1, and 0 and 2 open but apart from the pipe.
bool RunsWithStandardStreamsClosed(const ChildProcessTest& test, const std::vector<int>& closed) {
    for (const int fd : closed) {
        ::close(fd);
    }
    const ChildOutput args = test.RunGit({"args", "x"});
    const ChildOutput fds = test.RunGit({"fds"});
    const ChildOutput input = test.RunGit({"stdin"});
    return args.m_bStarted && args.m_strOutput == std::string("x\0", 2) &&
           Items(fds.m_strOutput) == std::vector<std::string>{"0", "1", "2"} &&
           Items(input.m_strOutput) == std::vector<std::string>{"0"};
}

bool RunsShortOfDescriptors(const ChildProcessTest& test) {
    // The system's words for the failure are made ready before the descriptors run out, as
    // the programs make them ready at their start.
    BindMessageCatalogs();
    const int lowestFree = ::dup(STDIN_FILENO);
    ::close(lowestFree);
    const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
    ::setrlimit(RLIMIT_NOFILE, &limit);
    const ChildOutput child = test.RunGit({"args", "x"});
    return !child.m_bStarted && child.m_bShortage && !child.m_strError.empty();
}

// More output than this process may hold: the run fails as a shortage, never as a crash.
bool RunsShortOfMemory(const ChildProcessTest& test) {
    long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) {
        return false;
    }
    std::fclose(statm);
    const rlim_t room = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (64 << 20);
    const rlimit limit{room, room};
    ::setrlimit(RLIMIT_AS, &limit);
    const ChildOutput child = test.RunGit({"bytes", std::to_string(1L << 30)});
    return !child.m_bStarted && child.m_bShortage && child.m_strOutput.empty();
}

TEST_F(PosixChildProcessDeathTest, ClosedStandardStreamsStayApart) {
    const std::vector<int> cases[] = {
        {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO},
        {STDIN_FILENO},
        {STDOUT_FILENO},
        {STDERR_FILENO},
        {STDOUT_FILENO, STDERR_FILENO},
    };
    for (const std::vector<int>& closed : cases) {
        EXPECT_EXIT(::_exit(RunsWithStandardStreamsClosed(*this, closed) ? 0 : 1),
                    ::testing::ExitedWithCode(0), "")
            << "closed " << ::testing::PrintToString(closed);
    }
}

TEST_F(PosixChildProcessDeathTest, RunningOutOfDescriptorsIsAShortage) {
    EXPECT_EXIT(::_exit(RunsShortOfDescriptors(*this) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(PosixChildProcessDeathTest, OutputBeyondMemoryIsAShortage) {
    if (kSanitized) {
        GTEST_SKIP() << "a sanitizer's reserved memory leaves no address-space limit to test";
    }
    EXPECT_EXIT(::_exit(RunsShortOfMemory(*this) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kelvane

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

#include "platform/child_process.h"
#include "platform/message_catalog.h"

extern char** environ;

namespace kelvane {

namespace {

using namespace std::literals;

constexpr std::string_view kPath = "PATH";

// Closes a descriptor once, whatever path the function takes out.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Close(); }
    void Close() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    void Reset(int fd) {
        Close();
        m_fd = fd;
    }
    int Get() const { return m_fd; }
    // Moves the descriptor above the standard three, so that a dup2 onto 0, 1 or 2 in the
    // child never lands on (or is) one of the pipe's own ends when this process's standard
    // streams were closed. False, with errno set, when no descriptor was free.
    bool MoveAboveStandardStreams() {
        if (m_fd > STDERR_FILENO) {
            return true;
        }
        const int moved = ::fcntl(m_fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (moved < 0) {
            return false;
        }
        Close();
        m_fd = moved;
        return true;
    }

  private:
    int m_fd;
};

// A started child that is always waited for: one left behind by an early return or a
// failed allocation is killed first, so no zombie and no stray reader of the pipe remain.
class Child {
  public:
    explicit Child(pid_t pid) : m_pid(pid) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            Wait();
        }
    }
    // The exit status, or 128 + the signal that ended it; -1 when it could not be waited for.
    int Wait() {
        int status = 0;
        pid_t waited = 0;
        do {
            waited = ::waitpid(m_pid, &status, 0);
        } while (waited < 0 && errno == EINTR);
        m_pid = -1;
        if (waited < 0) {
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void Kill() const { ::kill(m_pid, SIGKILL); }

  private:
    pid_t m_pid;  // > 0 while not yet waited for
};

// Spawn attributes and file actions, destroyed whatever path the function takes out.
class SpawnSetup {
  public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawnattr_destroy(&m_attributes);
        posix_spawn_file_actions_destroy(&m_actions);
    }
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

// A pipe with both ends above the standard three; false, with errno set, when none could be
// made.
bool OpenPipe(Descriptor& readEnd, Descriptor& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return false;
    }
    readEnd.Reset(fds[0]);
    writeEnd.Reset(fds[1]);
    return readEnd.MoveAboveStandardStreams() && writeEnd.MoveAboveStandardStreams();
}

// Reads the child's standard output and standard error as they come, each to its end, so
// that a child blocked writing one never waits for a reader busy on the other. 0, or the
// errno that stopped the reading.
int ReadBoth(int output, int errors, ChildOutput& result) {
    pollfd ends[2] = {{output, POLLIN, 0}, {errors, POLLIN, 0}};
    char buffer[65536];
    // A negative descriptor is one poll passes over: that end is done.
    while (ends[0].fd >= 0 || ends[1].fd >= 0) {
        if (::poll(ends, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        for (pollfd& end : ends) {
            if (end.fd < 0 || end.revents == 0) {
                continue;
            }
            const ssize_t got = ::read(end.fd, buffer, sizeof buffer);
            if (got < 0 && errno != EINTR) {
                return errno;
            }
            if (got == 0) {
                end.fd = -1;
            } else if (got > 0 && &end == &ends[0]) {
                result.m_strOutput.append(buffer, static_cast<std::size_t>(got));
            } else if (got > 0) {
                const std::size_t room = kChildErrorsKept - result.m_strErrors.size();
                const auto size = static_cast<std::size_t>(got);
                result.m_bErrorsCut = result.m_bErrorsCut || size > room;
                result.m_strErrors.append(buffer, std::min(room, size));
            }
        }
    }
    return 0;
}

bool IsShortage(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == EAGAIN;
}

void Fail(ChildOutput& result, int error) {
    result.m_bStarted = false;
    result.m_bShortage = IsShortage(error);
    std::string().swap(result.m_strOutput);
    std::string().swap(result.m_strErrors);
    result.m_strError = SystemErrorText(error);
}

// The folders of a PATH value that name a place by themselves: an empty or relative element
// is taken from the working folder, which for a child is a counted tree.
std::vector<std::string_view> AbsoluteElements(std::string_view path) {
    std::vector<std::string_view> elements;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(':', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view element = path.substr(start, end - start);
        if (!element.empty() && element.front() == '/') {
            elements.push_back(element);
        }
        start = end + 1;
    }
    return elements;
}

bool IsRunnable(const std::string& path, int& error) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        return false;
    }
    if (!S_ISREG(st.st_mode) || ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) != 0) {
        error = EACCES;
        return false;
    }
    return true;
}

// The absolute path of `name` as found on this process's PATH (the system's default path
// when PATH is not set), or empty with `error` set as execvp would set it.
std::string FindProgram(const std::string& name, int& error) {
    error = ENOENT;
    if (name.empty()) {
        return {};
    }
    if (name.find('/') != std::string::npos) {
        // A relative path would be taken from the working folder.
        if (name.front() != '/') {
            error = EINVAL;
            return {};
        }
        return name;
    }
    std::string searched;
    if (const char* path = std::getenv("PATH")) {
        searched = path;
    } else {
        searched.resize(::confstr(_CS_PATH, nullptr, 0));
        ::confstr(_CS_PATH, searched.data(), searched.size());
        searched.resize(std::strlen(searched.c_str()));
    }
    for (const std::string_view folder : AbsoluteElements(searched)) {
        std::string candidate(folder);
        if (candidate.back() != '/') {
            candidate += '/';
        }
        candidate += name;
        if (IsRunnable(candidate, error)) {
            return candidate;
        }
    }
    return {};
}

std::string_view NameOf(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

bool IsValidName(std::string_view name) {
    return !name.empty() && name.find_first_of("=\0"sv) == std::string_view::npos;
}

// The child's environment as NAME=value entries, or false when a name or a value cannot be
// passed (an '=' in a name, a NUL anywhere).
bool BuildEnvironment(const ChildCommand& command, std::vector<std::string>& entries) {
    for (const auto& [name, value] : command.m_setVariables) {
        if (!IsValidName(name) || value.find('\0') != std::string::npos) {
            return false;
        }
    }
    const auto isSet = [&](std::string_view name) {
        return std::any_of(command.m_setVariables.begin(), command.m_setVariables.end(),
                           [&](const auto& variable) { return variable.first == name; });
    };
    std::vector<std::string_view> taken;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        const std::string_view name = NameOf(text);
        if (name.size() == text.size() ||
            std::find(command.m_keptVariables.begin(), command.m_keptVariables.end(), name) ==
                command.m_keptVariables.end() ||
            isSet(name) || std::find(taken.begin(), taken.end(), name) != taken.end()) {
            continue;
        }
        // The first of two same-named entries is the one getenv gives.
        taken.push_back(name);
        if (name != kPath) {
            entries.emplace_back(text);
            continue;
        }
        // With no absolute folder left PATH is dropped: a child's empty PATH would mean
        // its working folder, a missing one the system's default path.
        const std::vector<std::string_view> folders =
            AbsoluteElements(text.substr(name.size() + 1));
        if (folders.empty()) {
            continue;
        }
        std::string path(kPath);
        char separator = '=';
        for (const std::string_view folder : folders) {
            path += separator;
            path += folder;
            separator = ':';
        }
        entries.push_back(std::move(path));
    }
    for (const auto& [name, value] : command.m_setVariables) {
        std::string entry = name;
        entry += '=';
        entry += value;
        entries.push_back(std::move(entry));
    }
    return true;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& text : strings) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the program with /dev/null for input and the two pipes' write ends for output and
// errors, which are closed here either way; 0, or the system's error.
int Spawn(const std::string& program, const std::vector<char*>& argv,
          const std::vector<char*>& envp, Descriptor& writeEnd, Descriptor& errorsWriteEnd,
          pid_t& pid) {
    SpawnSetup setup;
    posix_spawn_file_actions_adddup2(&setup.m_actions, writeEnd.Get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.m_actions, errorsWriteEnd.Get(), STDERR_FILENO);
    posix_spawn_file_actions_addopen(&setup.m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
    // A descriptor some library opened without O_CLOEXEC stays here too.
    posix_spawn_file_actions_addclosefrom_np(&setup.m_actions, STDERR_FILENO + 1);
#endif
    // What this process blocks or ignores (SIGPIPE, say) is no business of the child's.
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&setup.m_attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&setup.m_attributes, &signals);
    posix_spawnattr_setflags(&setup.m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const int spawned = ::posix_spawn(&pid, program.c_str(), &setup.m_actions, &setup.m_attributes,
                                      argv.data(), envp.data());
    writeEnd.Close();
    errorsWriteEnd.Close();
    return spawned;
}

// The program found on PATH and its environment; false, with the reason in `result`, when
// the command cannot be run as given.
bool PrepareCommand(const ChildCommand& command, std::string& program,
                    std::vector<std::string>& environment, ChildOutput& result) {
    if (command.m_args.empty()) {
        Fail(result, ENOENT);
        return false;
    }
    if (std::any_of(command.m_args.begin(), command.m_args.end(),
                    [](const std::string& arg) { return arg.find('\0') != std::string::npos; }) ||
        !BuildEnvironment(command, environment)) {
        Fail(result, EINVAL);
        return false;
    }
    int error = 0;
    program = FindProgram(command.m_args.front(), error);
    if (program.empty()) {
        Fail(result, error);
        return false;
    }
    return true;
}

ChildOutput Run(const ChildCommand& command) {
    ChildOutput result;
    std::string program;
    std::vector<std::string> environment;
    if (!PrepareCommand(command, program, environment, result)) {
        return result;
    }
    std::vector<std::string> args = command.m_args;
    const std::vector<char*> argv = Pointers(args);
    const std::vector<char*> envp = Pointers(environment);

    Descriptor readEnd;
    Descriptor writeEnd;
    Descriptor errorsReadEnd;
    Descriptor errorsWriteEnd;
    if (!OpenPipe(readEnd, writeEnd) || !OpenPipe(errorsReadEnd, errorsWriteEnd)) {
        Fail(result, errno);
        return result;
    }

    pid_t pid = 0;
    const int spawned = Spawn(program, argv, envp, writeEnd, errorsWriteEnd, pid);
    if (spawned != 0) {
        Fail(result, spawned);
        return result;
    }
    Child child(pid);

    int readError = 0;
    try {
        readError = ReadBoth(readEnd.Get(), errorsReadEnd.Get(), result);
    } catch (const std::bad_alloc&) {
        readError = ENOMEM;
    } catch (const std::length_error&) {
        readError = ENOMEM;
    }
    readEnd.Close();
    errorsReadEnd.Close();
    if (readError != 0) {
        // The rest of its output is of no use: it is not left to run on.
        child.Kill();
    }
    result.m_nExitStatus = child.Wait();
    if (readError != 0) {
        Fail(result, readError);
    } else if (result.m_nExitStatus < 0) {
        Fail(result, ECHILD);
    } else {
        result.m_bStarted = true;
    }
    return result;
}

}  // namespace

ChildOutput RunChild(const ChildCommand& command) {
    try {
        return Run(command);
    } catch (const std::bad_alloc&) {
        // Anything started has been waited for by now; there is no memory for a message.
        ChildOutput result;
        result.m_bShortage = true;
        return result;
    }
}

}  // namespace kelvane

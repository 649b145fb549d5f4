// The program the child-process tests run in git's place. It does what its first argument
// says and writes the answer to its standard output in binary, each item followed by a NUL:
//   args       its other arguments as it received them (UTF-8)
//   env        its whole environment, NAME=value
//   self       the path of its own executable
//   bytes N    N bytes of a fixed pattern (byte i is i % 251), no NUL after
//   both N     the same N bytes to its standard output and to its standard error, a part to
//              each in turn
//   streams E O  E bytes of the pattern to its standard error, in two halves with O bytes of
//              it to its standard output between them, so that a parent reading either
//              stream to its end before the other waits for ever once E/2 and O exceed a pipe
//   stdin      how many bytes its standard input held
//   exit N     nothing; it exits with status N
//   signal N   nothing; it raises signal N
//   fds        the descriptors open in it (POSIX)
//   handle N   the path of the file its handle numbered N is open on, or "" (Windows)
//   signals    "ignored" for each signal it ignores, "blocked" for each it blocks (POSIX)
// and, as git is run for --git (options, then "-C F SUBCOMMAND ..."), plays git on the file
// F/tracked-files, which the test writes as `git ls-files -z` would list: "rev-parse" says the
// folder is a work tree, "ls-files --stage" lists each path as a regular file of stage 0,
// other "ls-files" lists the paths as they are.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/win_text.h"
#else
#include <fcntl.h>
#include <unistd.h>

#include <climits>

extern char** environ;
#endif

namespace {

void Put(const std::string& item, bool terminated = true) {
    std::fwrite(item.data(), 1, item.size(), stdout);
    if (terminated) {
        std::fputc('\0', stdout);
    }
}

// Bytes [from, to) of the pattern.
void PutPattern(std::FILE* stream, long from, long to) {
    std::string chunk;
    for (long i = from; i < to; ++i) {
        chunk += static_cast<char>(i % 251);
        if (chunk.size() == 65536 || i + 1 == to) {
            std::fwrite(chunk.data(), 1, chunk.size(), stream);
            chunk.clear();
        }
    }
    std::fflush(stream);
}

#ifdef _WIN32
std::vector<std::string> Arguments() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) {
        args.push_back(kelvane::Utf8FromWide(wide[i]));
    }
    LocalFree(wide);
    return args;
}

void PutEnvironment() {
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
        Put(kelvane::Utf8FromWide(entry));
    }
    FreeEnvironmentStringsW(block);
}

std::FILE* OpenForReading(const std::string& path) {
    return _wfopen(kelvane::WideFromUtf8(path).c_str(), L"rb");
}

void PutSelf() {
    wchar_t path[32768];
    Put(kelvane::Utf8FromWide(std::wstring(path, GetModuleFileNameW(nullptr, path, 32768))));
}

// The commands of this system alone.
int SystemCommand(const std::string& command, long number) {
    if (command != "handle") {
        return 2;
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(number));
    wchar_t path[32768];
    const DWORD length = GetFinalPathNameByHandleW(handle, path, 32768, FILE_NAME_NORMALIZED);
    Put(length > 0 && length < 32768 ? kelvane::Utf8FromWide(std::wstring(path, length)) : "");
    return 0;
}
#else
std::vector<std::string> Arguments(int argc, char** argv) {
    return {argv, argv + argc};
}

void PutEnvironment() {
    for (char** entry = environ; *entry != nullptr; ++entry) {
        Put(*entry);
    }
}

std::FILE* OpenForReading(const std::string& path) {
    return std::fopen(path.c_str(), "rb");
}

void PutSelf() {
    char path[PATH_MAX];
    const ssize_t got = readlink("/proc/self/exe", path, sizeof path);
    Put(std::string(path, got > 0 ? static_cast<std::size_t>(got) : 0));
}

int SystemCommand(const std::string& command, long) {
    if (command == "fds") {
        for (int fd = 0; fd < 1024; ++fd) {
            if (fcntl(fd, F_GETFD) >= 0) {
                Put(std::to_string(fd));
            }
        }
        return 0;
    }
    if (command == "signals") {
        sigset_t blocked;
        sigprocmask(SIG_BLOCK, nullptr, &blocked);
        for (int signal = 1; signal < NSIG; ++signal) {
            struct sigaction action {};
            if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
                Put("ignored " + std::to_string(signal));
            }
            if (sigismember(&blocked, signal) == 1) {
                Put("blocked " + std::to_string(signal));
            }
        }
        return 0;
    }
    return 2;
}
#endif

int ListTracked(const std::string& folder, bool staged) {
    std::FILE* file = OpenForReading(folder + "/tracked-files");
    if (file == nullptr) {
        return 128;
    }
    std::string listing;
    char buffer[4096];
    for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        listing.append(buffer, got);
    }
    std::fclose(file);
    for (std::size_t start = 0; start < listing.size();) {
        std::size_t end = listing.find('\0', start);
        if (end == std::string::npos) {
            end = listing.size();
        }
        const std::string path = listing.substr(start, end - start);
        Put(staged ? "100644 0123456789012345678901234567890123456789 0\t" + path : path);
        start = end + 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}

// As git answers for --git; 2 for what it does not play.
int PlayGit(const std::vector<std::string>& args) {
    std::size_t at = 1;
    while (at < args.size() && args[at] != "-C") {
        ++at;
    }
    if (at + 2 >= args.size()) {
        return 2;
    }
    const std::string& folder = args[at + 1];
    const std::string& subcommand = args[at + 2];
    if (subcommand == "rev-parse") {
        std::fputs("true\n", stdout);
        return 0;
    }
    if (subcommand == "ls-files") {
        bool staged = false;
        for (std::size_t i = at + 3; i < args.size(); ++i) {
            staged = staged || args[i] == "--stage";
        }
        return ListTracked(folder, staged);
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    const std::vector<std::string> args = Arguments();
    (void)argc;
    (void)argv;
#else
    const std::vector<std::string> args = Arguments(argc, argv);
#endif
    if (args.size() < 2) {
        return 2;
    }
    const std::string& command = args[1];
    const long number = args.size() > 2 ? std::strtol(args[2].c_str(), nullptr, 10) : 0;
    if (command == "--no-pager" || command == "-c" || command == "-C") {
        return PlayGit(args);
    }
    if (command == "args") {
        for (std::size_t i = 2; i < args.size(); ++i) {
            Put(args[i]);
        }
    } else if (command == "env") {
        PutEnvironment();
    } else if (command == "self") {
        PutSelf();
    } else if (command == "bytes") {
        std::string chunk;
        for (long i = 0; i < number; ++i) {
            chunk += static_cast<char>(i % 251);
            if (chunk.size() == 65536 || i + 1 == number) {
                Put(chunk, false);
                chunk.clear();
            }
        }
    } else if (command == "both") {
        std::string chunk;
        for (long i = 0; i < number; ++i) {
            chunk += static_cast<char>(i % 251);
            if (chunk.size() == 65536 || i + 1 == number) {
                Put(chunk, false);
                std::fflush(stdout);
                std::fwrite(chunk.data(), 1, chunk.size(), stderr);
                chunk.clear();
            }
        }
    } else if (command == "streams" && args.size() > 3) {
        PutPattern(stderr, 0, number / 2);
        PutPattern(stdout, 0, std::strtol(args[3].c_str(), nullptr, 10));
        PutPattern(stderr, number / 2, number);
    } else if (command == "stdin") {
        std::size_t total = 0;
        char buffer[4096];
        for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
            total += got;
        }
        Put(std::to_string(total));
    } else if (command == "exit") {
        return static_cast<int>(number);
    } else if (command == "signal") {
        std::fflush(stdout);
        std::raise(static_cast<int>(number));
        return 2;
    } else {
        return SystemCommand(command, number);
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}

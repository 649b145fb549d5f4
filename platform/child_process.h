#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace kelvane {

// A program to run and the environment it gets. The child never inherits this process's
// environment whole: it gets only the variables named in m_keptVariables that are set here,
// then m_setVariables on top, so nothing the caller did not ask for (an outer git hook's
// GIT_DIR, say) reaches it.
struct ChildCommand {
    // m_args[0] is the program's bare name ("git"), looked up on this process's PATH, or an
    // absolute path. The rest reach it byte for byte (on Windows, UTF-8 as its wide form), and
    // no shell ever sees them; one holding a NUL cannot be passed and fails the run.
    std::vector<std::string> m_args;
    // Names passed through when set here (matched without regard to case on Windows, as the
    // system matches them). A kept PATH loses its empty and relative elements, which would name
    // folders below the child's working folder, a counted tree.
    std::vector<std::string> m_keptVariables;
    // NAME, value: set for the child whatever this process has; a name here wins over the
    // same name kept.
    std::vector<std::pair<std::string, std::string>> m_setVariables;
};

struct ChildOutput {
    // true: it ran, and m_strOutput is all it wrote. false: it could not be run, or its
    // output could not be read whole (m_strOutput is then to be dropped); m_strError says why.
    bool m_bStarted = false;
    // Running it or holding its output failed for want of memory, descriptors or processes,
    // not for anything about the program itself: the caller reports a read error.
    bool m_bShortage = false;
    // The exit status, or on POSIX 128 + the signal that ended it; on Windows the exit code,
    // which a crash's NTSTATUS (0xC0000005...) makes negative.
    int m_nExitStatus = -1;
    std::string m_strOutput;
    // What it wrote on its standard error, up to kChildErrorsKept bytes (the rest is read and
    // dropped), for the caller to show as its own messages: written straight to a terminal,
    // the bytes of a hostile path in the child's messages would reach it raw.
    std::string m_strErrors;
    bool m_bErrorsCut = false;  // it wrote more than m_strErrors holds
    std::string m_strError;
};

inline constexpr std::size_t kChildErrorsKept = std::size_t{64} << 10;

// Runs the command without a shell and waits for it; its standard output and standard error
// are read to their end while it runs, so output of any size on either cannot stall it. Its
// standard input is empty, and it inherits no other descriptor or handle. The
// program is looked up on PATH here, skipping empty and relative elements and never looking
// in the current folder, so that a `git` planted in a counted tree is never the one run.
ChildOutput RunChild(const ChildCommand& command);

}  // namespace kelvane

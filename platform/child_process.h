#pragma once

#include <string>
#include <vector>

namespace kelvane {

struct ChildOutput {
    bool m_bStarted = false;  // false: the program could not be run; m_strError says why
    int m_nExitStatus = -1;   // the exit status, or 128 + the signal that ended it
    std::string m_strOutput;  // all it wrote to its standard output
    std::string m_strError;
};

// Runs `argv[0]`, found on PATH, with the arguments `argv`, without a shell, so no argument
// is ever split or expanded; waits for it and returns its standard output. Its standard
// input is empty and its standard error is this process's.
ChildOutput RunChild(const std::vector<std::string>& argv);

}  // namespace kelvane

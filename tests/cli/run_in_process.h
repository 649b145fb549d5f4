#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/run.h"

namespace kelvane::test {

// Runs the counter in this process as `kelvane-cli ARGS...`; its exit code.
inline int RunCounterInProcess(std::vector<std::string> args, std::ostream& out, std::ostream& err,
                               const std::string* terminal = nullptr) {
    args.insert(args.begin(), "kelvane-cli");
    std::vector<const char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    argv.push_back(nullptr);
    return Run(static_cast<int>(args.size()), argv.data(), out, err, false, terminal);
}

}  // namespace kelvane::test

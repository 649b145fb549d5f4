#pragma once

#include <ostream>
#include <string>

namespace kelvane {

// The whole program; its result is the exit code. A progress line is drawn on `err` only
// when it is a terminal. With `outCodeset`, `out` is a terminal of that codeset, and the
// table comes in it. Running out of memory ends it with a message and status 1.
//
// A run has three phases (cli/entry_collection, cli/entry_count, the report): the list is
// built whole before anything is counted, every entry's results are written only to that
// entry and its status slot, and nothing is printed until all are counted.
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
        bool errIsTerminal = false, const std::string* outCodeset = nullptr);

}  // namespace kelvane

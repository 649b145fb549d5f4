#pragma once

#include <optional>
#include <ostream>
#include <string_view>

namespace kelvane {

// What the desktop program's command line asks for before any window, read without the
// toolkit, so that it answers without a display as every desktop program's command line does:
// --help and --version print and end with 0, an option the program does not know prints the
// usage on `err` and ends with 2, and a help or version that cannot be written ends with 1.
// nullopt: the window is to open. The toolkit's own display options are let through (GTK takes
// them out of the arguments as it starts), and so are arguments that are no options, which the
// program ignores. `settingsPlace` says in the help where the settings are kept.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv,
                                     std::string_view settingsPlace, std::ostream& out,
                                     std::ostream& err);

}  // namespace kelvane

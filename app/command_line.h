#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// What the desktop program's command line asks for before any window, read without the
// toolkit, so that it answers without a display as every desktop program's command line does:
// --help and --version print and end with 0, an option the program does not know prints the
// usage on `err` and ends with 2, and a help or version that cannot be written ends with 1.
// nullopt: the window is to open. The toolkit's own display options are let through (GTK takes
// them out of the arguments as it starts), and so are arguments that are no options: the files
// and folders the window lists at its start (PathArguments). `settingsPlace` says in the help
// where the settings are kept.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv,
                                     std::string_view settingsPlace, std::ostream& out,
                                     std::ostream& err);

// The files and folders the command line names, in its order and as given: every argument
// that is no option (one of at least two bytes beginning with '-'), and every one after "--";
// a value of one of the toolkit's options is no path. The window lists them as a drop of them
// would (a desktop entry's %F, a file manager's "Open with", Explorer's context menu).
std::vector<std::string> PathArguments(int argc, const char* const* argv);

// A path argument that names nothing, as told on standard error: the name quoted, control
// bytes as \xHH, never raw.
std::string MissingPathNote(std::string_view path);

}  // namespace kelvane

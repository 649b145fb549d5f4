#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace kelvane {

// Whether standard error is a terminal (a console window on Windows), where a progress line
// that redraws itself can be shown.
bool StderrIsTerminal();

// Whether standard output is a terminal, where the table is printed in the terminal's codeset.
bool StdoutIsTerminal();

// The width of the terminal standard error writes to, in columns; 0 when it cannot be told.
std::size_t StderrColumns();

// The codeset a terminal shows text in: the locale's (after setlocale), with the plain C
// locale's ASCII taken as UTF-8, since terminals that run it are UTF-8 nearly always. On
// Windows "UTF-8": the console streams convert from UTF-8 themselves.
std::string TerminalCodeset();

// The program's arguments: argv as given on POSIX; on Windows the wide command line as
// UTF-8, so that no argument loses the characters its code page lacks, and "/?" as
// "--help".
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The streams the program writes its UTF-8 text to. On POSIX std::cout and std::cerr. On
// Windows, to a console the text goes through the wide console API, so that Chinese shows
// whatever the console's code page; to a file or a pipe its bytes go unchanged (no CR is
// added before LF).
std::ostream& StandardOutput();
std::ostream& StandardError();

}  // namespace kelvane

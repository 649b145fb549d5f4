/*
 * Asks the system about descriptors 1 and 2 and the locale's codeset, keeping no state between
 * calls.
 */
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>

#include "platform/console.h"

namespace kelvane {

bool StderrIsTerminal() {
    return ::isatty(2) != 0;
}

bool StdoutIsTerminal() {
    return ::isatty(1) != 0;
}

std::size_t StderrColumns() {
    winsize size{};
    // A redirected stderr fails here, so 0 stands for an unknown width.
    if (::ioctl(2, TIOCGWINSZ, &size) != 0) {
        return 0;
    }
    return size.ws_col;
}

std::string TerminalCodeset() {
    std::string codeset = ::nl_langinfo(CODESET);
    // Plain ASCII is a subset of UTF-8, so ASCII text keeps its bytes.
    if (codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "US-ASCII") {
        return "UTF-8";
    }
    return codeset;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

std::ostream& StandardOutput() {
    return std::cout;
}

std::ostream& StandardError() {
    return std::cerr;
}

}  // namespace kelvane

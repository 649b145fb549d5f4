#include <unistd.h>

#include <iostream>

#include "platform/console.h"

namespace kelvane {

bool StderrIsTerminal() {
    return ::isatty(2) != 0;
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

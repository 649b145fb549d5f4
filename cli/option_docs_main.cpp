// kelvane-option-docs TEMPLATE BASH ZSH MAN: writes the completions and the manual page that
// the option table makes; TEMPLATE is the hand-written page (docs/man/kelvane-cli.1.in).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "cli/option_docs.h"

namespace {

bool Write(const char* path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closing flushes the buffer, so the test must follow it: a full disk may show only now.
    file.close();
    if (!file) {
        std::cerr << "kelvane-option-docs: cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: kelvane-option-docs TEMPLATE BASH ZSH MAN\n";
        return 2;
    }
    std::ifstream templateFile(argv[1], std::ios::binary);
    std::ostringstream page;
    page << templateFile.rdbuf();
    if (!templateFile) {
        std::cerr << "kelvane-option-docs: cannot read " << argv[1] << "\n";
        return 1;
    }
    // The page is built before anything is written, so a template without the marker leaves the
    // three output files untouched. An empty template also ends here.
    const std::string man = kelvane::ManPage(page.str());
    if (man.empty()) {
        std::cerr << "kelvane-option-docs: " << argv[1] << " has no @OPTIONS@ line\n";
        return 1;
    }
    // The first failure stops the chain; files written before it stay as written, and the exit
    // status is 1.
    const bool written = Write(argv[2], kelvane::BashCompletion()) &&
                         Write(argv[3], kelvane::ZshCompletion()) && Write(argv[4], man);
    return written ? 0 : 1;
}

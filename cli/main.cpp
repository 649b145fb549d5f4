#include <clocale>
#include <iostream>

#include "cli/messages.h"
#include "cli/run.h"
#include "platform/console.h"

int main(int argc, char** argv) {
    // The locale's codeset decides how file names split into characters, and its language
    // which catalog the texts come from.
    std::setlocale(LC_ALL, "");
    kelvane::InitMessages();
    std::ios::sync_with_stdio(false);
    return kelvane::Run(argc, argv, std::cout, std::cerr, kelvane::StderrIsTerminal());
}

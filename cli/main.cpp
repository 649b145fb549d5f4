#include <clocale>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/error_report.h"
#include "cli/messages.h"
#include "cli/run.h"
#include "platform/console.h"

int main(int argc, char** argv) {
    // The locale's codeset decides how file names split into characters, its language which
    // catalog the texts come from, and its numbers how the progress line writes a fraction.
    // Nothing reads its other parts, whose loading made a tenth of a run over a small tree.
#ifdef LC_MESSAGES
    for (const int category : {LC_CTYPE, LC_MESSAGES, LC_NUMERIC}) {
        std::setlocale(category, "");
    }
#else
    // Windows' C library has no category for messages, and its locale loads at no such cost.
    std::setlocale(LC_ALL, "");
#endif
    kelvane::InitMessages();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args = kelvane::ProgramArguments(argc, argv);
    std::vector<const char*> pointers;
    pointers.reserve(args.size() + 1);
    for (const std::string& arg : args) {
        pointers.push_back(arg.c_str());
    }
    pointers.push_back(nullptr);
    // On a terminal the table is printed in the terminal's codeset, and so are the messages.
    const std::string codeset = kelvane::TerminalCodeset();
    std::optional<kelvane::MessageTerminal> messages;
    if (kelvane::StderrIsTerminal()) {
        messages.emplace(kelvane::StandardError(), codeset);
    }
    return kelvane::Run(static_cast<int>(args.size()), pointers.data(), kelvane::StandardOutput(),
                        kelvane::StandardError(), kelvane::StderrIsTerminal(),
                        kelvane::StdoutIsTerminal() ? &codeset : nullptr);
}

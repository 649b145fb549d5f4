/*
 * Reads the arguments in two separate passes over the same argv. AnswerCommandLine stops at the
 * first argument that settles the outcome and gives an exit status, or nullopt when none does.
 * PathArguments then gathers the paths and passes over unknown options in silence, so refusing
 * them is left to the first pass. Both use IsOption and the toolkit table, and must agree on which
 * arguments are option values, or a value would be listed as a path.
 */
#include "app/command_line.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "res/version.h"

namespace kelvane {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage = "Usage: kelvane [OPTION]... [FILE|FOLDER]...\n";

// GTK's options, which it takes out of the arguments when it starts; a value follows the name
// after '=' or as the next argument.
struct ToolkitOption {
    std::string_view m_strName;
    // False leaves the next argument alone, so a path after --g-fatal-warnings is still a path.
    bool m_bTakesValue;
};
constexpr ToolkitOption kToolkitOptions[] = {
    {"--display", true},    {"--class", true},        {"--name", true},
    {"--gtk-module", true}, {"--gdk-debug", true},    {"--gdk-no-debug", true},
    {"--gtk-debug", true},  {"--gtk-no-debug", true}, {"--g-fatal-warnings", false},
};

void WriteHelp(std::ostream& out, std::string_view settingsPlace) {
    out << kUsage
        << "Counts the code, comment and blank lines of source files, in a window.\n"
           "Files and folders given are listed as a drop of them would list them, ready\n"
           "for the count.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "  -V, --version  show the version and exit\n"
           "\n"
           "The display options of GTK (--display=DISPLAY and others) are taken too.\n"
           "The folder of the last pick is kept in "
        << settingsPlace
        << ".\n"
           "For scripts and large trees: kelvane-cli --help.\n";
}

// Matches the whole name only, with no abbreviations; nullptr when the table has no such row.
const ToolkitOption* FindToolkitOption(std::string_view name) {
    const auto found =
        std::find_if(std::begin(kToolkitOptions), std::end(kToolkitOptions),
                     [&](const ToolkitOption& row) { return row.m_strName == name; });
    return found == std::end(kToolkitOptions) ? nullptr : found;
}

// Quoted as typed, but never raw: a control byte would drive the terminal.
std::string Shown(std::string_view arg) {
    std::string shown;
    for (const char c : arg) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes;
        // unsigned, the bytes of UTF-8 names go through unchanged. Byte 0x1B becomes \x1B.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

bool IsOption(std::string_view arg) {
    // The size test comes first, so an empty argument is never indexed; it and a lone "-" count as
    // paths.
    return arg.size() >= 2 && arg[0] == '-';
}

int Finish(std::ostream& out, std::ostream& err) {
    // Buffered text may fail only when it is written out, so the stream is flushed before its
    // state picks the status.
    out.flush();
    if (out) {
        return kExitOk;
    }
    err << "kelvane: cannot write the output\n";
    return kExitWriteFailed;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv,
                                     std::string_view settingsPlace, std::ostream& out,
                                     std::ostream& err) {
    // The first deciding argument wins: "--help --bogus" prints the help and ends with 0, "--bogus
    // --help" ends with 2.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            break;
        }
        if (arg == "-h" || arg == "--help") {
            WriteHelp(out, settingsPlace);
            return Finish(out, err);
        }
        if (arg == "-V" || arg == "--version") {
            out << "kelvane " KELVANE_VERSION "\n";
            return Finish(out, err);
        }
        if (!IsOption(arg)) {
            continue;
        }
        // Without '=', find gives npos and substr keeps the whole argument.
        const std::string_view name = arg.substr(0, arg.find('='));
        if (const ToolkitOption* option = FindToolkitOption(name)) {
            // Equal sizes mean no '=' was there, so the value is the next argument and is skipped:
            // "--display :1" skips ":1", "--display=:1" skips nothing. A missing value just ends
            // the loop.
            if (option->m_bTakesValue && name.size() == arg.size()) {
                ++i;
            }
            continue;
        }
        err << "kelvane: unknown option '" << Shown(arg) << "'\n"
            << kUsage << "Try 'kelvane --help' for more information.\n";
        return kExitUsage;
    }
    return std::nullopt;
}

std::vector<std::string> PathArguments(int argc, const char* const* argv) {
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Once "--" is seen everything is a path, even a second "--": "a -- -b --" gives "a", "-b"
        // and "--".
        if (optionsEnded || !IsOption(arg)) {
            paths.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (const ToolkitOption* option = FindToolkitOption(arg);
                   option != nullptr && option->m_bTakesValue) {
            // The lookup took the whole argument, so the "--name=value" form finds no row and the
            // argument after it is kept.
            ++i;
        }
    }
    return paths;
}

std::string MissingPathNote(std::string_view path) {
    return "kelvane: no such file or folder: '" + Shown(path) + "'\n";
}

}  // namespace kelvane

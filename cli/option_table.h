#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/typed_arguments.h"

namespace kelvane {

// What an option's value is, for its check, its help, the man page and the completions.
enum class OptionValues : std::uint8_t {
    None,    // a flag
    Text,    // free words (patterns, extension lists): nothing to offer
    Number,  // a count: nothing to offer
    // A count given as --option=N, or the option alone (never the next word, which stays a
    // PATH): nothing to offer
    OptionalNumber,
    File,       // a path: the shells offer files
    Languages,  // language names or "all", comma-separated: the language table's
    Formats,    // the output format table's names
    SortKeys,   // the sort key table's names
    Encodings,  // the name encoding table's names
};

// The two options CLI11 answers itself, and stops.
struct ShowsHelp {};
struct ShowsVersion {};

// The member of TypedArguments an option fills: a flag a bool, a value an optional, and one
// that fills a list may be repeated.
using OptionBinding = std::variant<
    ShowsHelp, ShowsVersion, bool TypedArguments::*, std::optional<std::string> TypedArguments::*,
    std::optional<unsigned> TypedArguments::*, std::vector<std::string> TypedArguments::*>;

// Everything that makes an option: --help, the man page's OPTIONS and both completions are
// made from these rows, so a new option is a new row (and a member of TypedArguments, and
// what ResolveOptions makes of it).
struct OptionRow {
    std::string_view m_strLong = {};  // without the leading "--"
    char m_chShort = '\0';            // '\0': none
    OptionBinding m_binding = {};
    OptionValues m_values = OptionValues::None;
    std::string_view m_strPlaceholder =
        {};  // the value's name in help and man page; empty for a flag
    // shown as the default when no value table gives it; a source text of the catalogs
    std::string_view m_strDefault = {};
    unsigned m_nMost = 0;              // a Number's largest value; the least is 1
    std::string_view m_strNeeds = {};  // the long name of an option without which this one is wrong
    // The help line's source text, for Translate(); each "%s" gets a list of the values in
    // words ("c、java 或 basic"; for --lang then the combo texts).
    const char* m_pszHelp = "";
    std::string_view m_strSummary = {};  // a few English words for the zsh completion
    // The man page's paragraph (troff, English); a "%s" gets the values, in bold.
    std::string_view m_strManual = {};
};

// The rows in the order --help lists them: --help and --version first.
std::span<const OptionRow> OptionTable();

const OptionRow* FindOptionRow(std::string_view longName);

bool IsRepeatable(const OptionRow& row);

// "-l,--lang", as CLI11 takes the names.
std::string OptionNames(const OptionRow& row);

// The words a value may be, as help and the completions offer them: a language by the first
// of its names, then "all"; an encoding by each of its names; a format and a sort key by its
// name. Empty for values of no table.
std::vector<std::string_view> OfferedWords(OptionValues values);

// Accepted words: what OfferedWords offers and every other name of the table's rows, without
// regard to ASCII case ("all" only as written).
bool AcceptsWord(OptionValues values, std::string_view word);

// The default help shows: the first row of the language, format or sort table (the default
// each of them names), else the row's own.
std::string_view ShownDefault(const OptionRow& row);

}  // namespace kelvane

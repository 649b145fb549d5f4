#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kelvane {

// The index of a language's row in the language table. The first three are the items of the
// desktop program's language combo, in its order; every further row is Language(its index),
// named by no enumerator, so that a new language is a new row and nothing else.
enum class Language : std::uint8_t { Cpp = 0, Java = 1, Basic = 2 };

// The line rule a language's files are read with; the counter picks its reader by this.
enum class RuleFamily : std::uint8_t {
    CFamily,  // "//" line comments and "/* */" blocks opened at the start of a line
    Basic,    // "'" and "rem" line comments
    Generic,  // the row's RuleData
};

// A mark that makes the rest of a line a comment when a line starts with it, after blanks.
// A word mark ("rem") matches without regard to ASCII case and only when a blank or the end
// of the line follows it.
struct LineMark {
    std::string_view m_strText;
    bool m_bWord = false;
};

// A block comment. Nesting: inside the block, a further opening mark needs a closing mark of
// its own. A line-start block (Perl's POD, Ruby's =begin) opens only at the start of a line:
// behind code its mark is text.
struct BlockMark {
    std::string_view m_strOpen;
    std::string_view m_strClose;
    bool m_bNests = false;
    bool m_bLineStartOnly = false;
};

// A string literal. m_cEscape (0: none) takes the byte behind it as text; with m_bDoubled
// the closing mark twice in a row is text ("" inside @"..."). A string that reaches the end
// of its line unclosed goes on into the next line only when m_bMultiLine; else the line's
// end closes it.
struct QuoteMark {
    std::string_view m_strOpen;
    std::string_view m_strClose;
    char m_cEscape = '\\';
    bool m_bDoubled = false;
    bool m_bMultiLine = false;
};

// What the generic rule reads a language's lines by. Marks are tried in their order (block
// openers, then line marks, then quotes), so where one mark begins another ("\"\"\"" and
// "\""), the longer comes first.
struct RuleData {
    std::span<const BlockMark> m_blocks;
    std::span<const LineMark> m_lineMarks;
    std::span<const QuoteMark> m_quotes;
};

// Everything that makes a language: a new language is a new row of the table.
struct LanguageRow {
    Language m_language;
    std::string_view m_strComboText;  // the language's name; also accepted, without regard to case
    // Further names a command line may use, lower case; the first is the one help shows.
    std::span<const std::string_view> m_names;
    // A folder scan keeps the files whose extension is one of these (lower case, no dot). A
    // name without a dot is its own extension, which is how "makefile" takes Makefile.
    std::span<const std::string_view> m_extensions;
    // Extensions the language's files commonly have besides m_extensions (lower case, no
    // dot): a scan still passes over them, but the counter says how many it passed over;
    // with every language counted they are the row's own. None of them is in any row's
    // m_extensions.
    std::span<const std::string_view> m_relatedExtensions;
    std::string_view m_strOpenFilter;  // the file-open dialog's filter: "text|patterns"
    RuleFamily m_family;
    // What the generic rule reads; for the seed's own rules, the same rule as data.
    RuleData m_rule{};
    // Whole file names taken when no language takes their extension ("cmakelists.txt"),
    // lower case.
    std::span<const std::string_view> m_fileNames{};
    // Programs a "#!" first line may name for the language ("python3"), lower case.
    std::span<const std::string_view> m_interpreters{};
};

// The table: row i describes Language(i); the desktop program's three come first.
std::span<const LanguageRow> LanguageTable();

// The rows the desktop program's language combo offers, in its order.
std::span<const LanguageRow> ComboLanguages();

inline constexpr int kComboLanguageCount = 3;

// The row of a language; nullptr for a value outside the table.
const LanguageRow* FindLanguageRow(Language language);

// Accepts a name ("C/C++", "JAVA", "Python") or one of a row's names ("c", "cpp", "java",
// "py"), without regard to ASCII case.
std::optional<Language> ParseLanguage(std::string_view text);

// The language a "#!" first line names by its program, or by the program behind "env";
// none when the line is no such line or names no row's interpreter. Versions behind the
// name count as the name ("python3.11" is "python").
std::optional<Language> LanguageOfShebang(std::string_view firstLine);

inline bool UsesCFamilyRule(Language language) {
    const LanguageRow* row = FindLanguageRow(language);
    return row != nullptr && row->m_family == RuleFamily::CFamily;
}

}  // namespace kelvane

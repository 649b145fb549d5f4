#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kelvane {

// The index of a language's row in the language table, equal to the item index of the
// language combo box.
enum class Language : std::uint8_t { Cpp = 0, Java = 1, Basic = 2 };

// The line rule a language's files are read with; the counter picks its reader by this.
enum class RuleFamily : std::uint8_t {
    CFamily,  // "//" line comments and "/* */" blocks opened at the start of a line
    Basic,    // "'" and "rem" line comments
};

// Everything that makes a language: a new language is a new row of the table.
struct LanguageRow {
    Language m_language;
    std::string_view m_strComboText;  // also accepted as a name, without regard to case
    // Further names a command line may use, lower case; the first is the one help shows.
    std::span<const std::string_view> m_names;
    // A folder scan keeps the files whose extension is one of these (lower case, no dot).
    std::span<const std::string_view> m_extensions;
    // Extensions the language's files commonly have besides m_extensions (lower case, no
    // dot): a scan still passes over them, but the counter says how many it passed over.
    // None of them is in any row's m_extensions.
    std::span<const std::string_view> m_relatedExtensions;
    std::string_view m_strOpenFilter;  // the file-open dialog's filter: "text|patterns"
    RuleFamily m_family;
};

// The table in combo order: row i describes Language(i).
std::span<const LanguageRow> LanguageTable();

inline constexpr int kLanguageCount = 3;

// The row of a language; nullptr for a value outside the table.
const LanguageRow* FindLanguageRow(Language language);

// Accepts a combo text ("C/C++", "JAVA", "Basic") or one of a row's names ("c", "cpp",
// "java", "basic"), without regard to ASCII case.
std::optional<Language> ParseLanguage(std::string_view text);

inline bool UsesCFamilyRule(Language language) {
    const LanguageRow* row = FindLanguageRow(language);
    return row != nullptr && row->m_family == RuleFamily::CFamily;
}

}  // namespace kelvane

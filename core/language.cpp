#include "core/language.h"

#include <cstddef>
#include <iterator>

#include "core/word_lookup.h"

namespace kelvane {

namespace {

constexpr std::string_view kCppNames[] = {"c", "cpp", "c++"};
constexpr std::string_view kCppExtensions[] = {"cpp", "c", "h"};
constexpr std::string_view kJavaNames[] = {"java"};
constexpr std::string_view kJavaExtensions[] = {"java"};
constexpr std::string_view kBasicNames[] = {"basic"};
constexpr std::string_view kBasicExtensions[] = {"frm", "cls"};

// The open filters keep the program's own texts, "Filess" included.
constexpr LanguageRow kLanguages[kLanguageCount] = {
    {Language::Cpp, "C/C++", kCppNames, kCppExtensions,
     "C/C++ Filess (*.c; *.cpp; *.h)|*.c;*.cpp;*.h", RuleFamily::CFamily},
    {Language::Java, "JAVA", kJavaNames, kJavaExtensions, "JAVA Filess (*.java)|*.java",
     RuleFamily::CFamily},
    {Language::Basic, "Basic", kBasicNames, kBasicExtensions,
     "Basic Filess (*.frm; *.cls)|*.frm;*.cls", RuleFamily::Basic},
};

constexpr bool RowsInEnumOrder() {
    for (std::size_t i = 0; i < std::size(kLanguages); ++i) {
        if (static_cast<std::size_t>(kLanguages[i].m_language) != i) {
            return false;
        }
    }
    return true;
}
static_assert(RowsInEnumOrder(), "row i of the language table must describe Language(i)");

}  // namespace

std::span<const LanguageRow> LanguageTable() {
    return kLanguages;
}

const LanguageRow* FindLanguageRow(Language language) {
    const auto index = static_cast<std::size_t>(language);
    return index < std::size(kLanguages) ? &kLanguages[index] : nullptr;
}

std::optional<Language> ParseLanguage(std::string_view text) {
    const LanguageRow* row =
        FindRowByWord(LanguageTable(), text, &LanguageRow::m_strComboText, &LanguageRow::m_names);
    return row != nullptr ? std::optional(row->m_language) : std::nullopt;
}

}  // namespace kelvane

#include "core/language.h"

#include <cstddef>
#include <iterator>

#include "core/word_lookup.h"

namespace kelvane {

namespace {

constexpr std::string_view kCppNames[] = {"c", "cpp", "c++"};
constexpr std::string_view kCppExtensions[] = {"cpp", "c", "h"};
constexpr std::string_view kCppRelated[] = {"hpp", "hh", "hxx", "cc", "cxx", "inl", "ipp"};
constexpr std::string_view kJavaNames[] = {"java"};
constexpr std::string_view kJavaExtensions[] = {"java"};
// The 8.3 form of .java, from DOS and old Windows tools. Kotlin, Groovy, Scala and JSP are
// languages of their own, whose lines the Java rule would misread.
constexpr std::string_view kJavaRelated[] = {"jav"};
constexpr std::string_view kBasicNames[] = {"basic"};
constexpr std::string_view kBasicExtensions[] = {"frm", "cls"};
// VB6 modules, user controls, designers, property pages and user documents.
constexpr std::string_view kBasicRelated[] = {"bas", "ctl", "dsr", "pag", "dob"};

// The open filters keep the program's own texts, "Filess" included.
constexpr LanguageRow kLanguages[kLanguageCount] = {
    {Language::Cpp, "C/C++", kCppNames, kCppExtensions, kCppRelated,
     "C/C++ Filess (*.c; *.cpp; *.h)|*.c;*.cpp;*.h", RuleFamily::CFamily},
    {Language::Java, "JAVA", kJavaNames, kJavaExtensions, kJavaRelated,
     "JAVA Filess (*.java)|*.java", RuleFamily::CFamily},
    {Language::Basic, "Basic", kBasicNames, kBasicExtensions, kBasicRelated,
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

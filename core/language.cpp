#include "core/language.h"

#include <cstddef>
#include <iterator>

#include "core/text_encoding.h"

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

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view name) {
    if (text.size() != name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (FoldAsciiLetter(text[i]) != FoldAsciiLetter(name[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::span<const LanguageRow> LanguageTable() {
    return kLanguages;
}

const LanguageRow* FindLanguageRow(Language language) {
    const auto index = static_cast<std::size_t>(language);
    return index < std::size(kLanguages) ? &kLanguages[index] : nullptr;
}

std::optional<Language> ParseLanguage(std::string_view text) {
    for (const LanguageRow& row : kLanguages) {
        if (EqualsIgnoringAsciiCase(text, row.m_strComboText)) {
            return row.m_language;
        }
        for (std::string_view name : row.m_names) {
            if (EqualsIgnoringAsciiCase(text, name)) {
                return row.m_language;
            }
        }
    }
    return std::nullopt;
}

}  // namespace kelvane

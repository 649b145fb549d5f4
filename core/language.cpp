#include "core/language.h"

#include <cstddef>

#include "core/text_encoding.h"

namespace kelvane {

namespace {

struct LanguageName {
    std::string_view m_strName;
    Language m_language;
};

constexpr LanguageName kAcceptedNames[] = {
    {"c/c++", Language::Cpp}, {"c", Language::Cpp},     {"cpp", Language::Cpp},
    {"c++", Language::Cpp},   {"java", Language::Java}, {"basic", Language::Basic},
};

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view lowerName) {
    if (text.size() != lowerName.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (FoldAsciiLetter(text[i]) != lowerName[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<Language> ParseLanguage(std::string_view text) {
    for (const LanguageName& accepted : kAcceptedNames) {
        if (EqualsIgnoringAsciiCase(text, accepted.m_strName)) {
            return accepted.m_language;
        }
    }
    return std::nullopt;
}

}  // namespace kelvane

#pragma once

#include <optional>
#include <string_view>

namespace kelvane {

// The index of the chosen language, equal to the item index of the language combo box.
enum class Language : int { Cpp = 0, Java = 1, Basic = 2 };

inline constexpr int kLanguageCount = 3;

// The combo box texts, in item order.
inline constexpr std::string_view kLanguageNames[kLanguageCount] = {"C/C++", "JAVA", "Basic"};

// Accepts a combo text ("C/C++", "JAVA", "Basic") or a short name ("c", "cpp", "java",
// "basic"), without regard to ASCII case.
std::optional<Language> ParseLanguage(std::string_view text);

// Languages 0 and 1 share the C-family line rule; 2 has the Basic rule.
inline bool UsesCFamilyRule(Language language) {
    return language == Language::Cpp || language == Language::Java;
}

}  // namespace kelvane

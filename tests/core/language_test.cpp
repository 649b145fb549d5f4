#include "core/language.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace kelvane {
namespace {

TEST(ParseLanguageTest, Table) {
    const struct {
        std::string_view m_text;
        std::optional<Language> m_expected;
    } rows[] = {
        {"C/C++", Language::Cpp}, {"c/c++", Language::Cpp},   {"c", Language::Cpp},
        {"CPP", Language::Cpp},   {"c++", Language::Cpp},     {"JAVA", Language::Java},
        {"java", Language::Java}, {"Basic", Language::Basic}, {"BASIC", Language::Basic},
        {"", std::nullopt},       {"C/C", std::nullopt},      {"javascript", std::nullopt},
        {" java", std::nullopt},  {"vb", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ParseLanguage(row.m_text), row.m_expected) << row.m_text;
    }
}

TEST(ParseLanguageTest, ComboTextsGiveTheirIndex) {
    for (int i = 0; i < kLanguageCount; ++i) {
        EXPECT_EQ(ParseLanguage(kLanguageNames[i]), static_cast<Language>(i)) << i;
    }
}

}  // namespace
}  // namespace kelvane

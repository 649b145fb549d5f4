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

TEST(ParseLanguageTest, EveryRowsTextsGiveItsLanguage) {
    for (const LanguageRow& row : LanguageTable()) {
        EXPECT_EQ(ParseLanguage(row.m_strComboText), row.m_language) << row.m_strComboText;
        for (std::string_view name : row.m_names) {
            EXPECT_EQ(ParseLanguage(name), row.m_language) << name;
        }
    }
}

TEST(LanguageTableTest, RowsInComboOrderAndOutsideValuesHaveNone) {
    ASSERT_EQ(LanguageTable().size(), static_cast<std::size_t>(kLanguageCount));
    const std::string_view combo[] = {"C/C++", "JAVA", "Basic"};
    for (int i = 0; i < kLanguageCount; ++i) {
        const LanguageRow* row = FindLanguageRow(static_cast<Language>(i));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_strComboText, combo[i]);
        EXPECT_FALSE(row->m_names.empty()) << i;  // help shows the first
    }
    EXPECT_EQ(FindLanguageRow(static_cast<Language>(kLanguageCount)), nullptr);
    EXPECT_EQ(FindLanguageRow(static_cast<Language>(255)), nullptr);
}

}  // namespace
}  // namespace kelvane

#include "core/language.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <span>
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

// Row i describes Language(i), whatever the number of rows; the desktop program's combo
// takes the first three, in its order.
// A related extension is lower-case ASCII letters, which the scan's quick match relies on,
// and no row's own: a file it names is one the run passes over.
TEST(LanguageTableTest, RelatedExtensionsAreLowerCaseAndNoRowsOwn) {
    for (const LanguageRow& row : LanguageTable()) {
        for (std::string_view related : row.m_relatedExtensions) {
            EXPECT_FALSE(related.empty()) << row.m_strComboText;
            for (char ch : related) {
                EXPECT_TRUE(ch >= 'a' && ch <= 'z') << related;
            }
            for (const LanguageRow& other : LanguageTable()) {
                for (std::string_view own : other.m_extensions) {
                    EXPECT_NE(related, own) << row.m_strComboText;
                }
            }
        }
    }
}

TEST(LanguageTableTest, RowsInIndexOrderTheDesktopsThreeFirst) {
    const std::span<const LanguageRow> table = LanguageTable();
    ASSERT_EQ(table.size(), static_cast<std::size_t>(kLanguageCount));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto language = static_cast<Language>(i);
        EXPECT_EQ(table[i].m_language, language) << i;
        EXPECT_EQ(FindLanguageRow(language), &table[i]) << i;
        EXPECT_FALSE(table[i].m_names.empty()) << i;  // help shows the first
        EXPECT_FALSE(table[i].m_extensions.empty()) << i;
    }
    const std::string_view combo[] = {"C/C++", "JAVA", "Basic"};
    ASSERT_GE(table.size(), std::size(combo));
    for (std::size_t i = 0; i < std::size(combo); ++i) {
        EXPECT_EQ(table[i].m_strComboText, combo[i]);
    }
    EXPECT_EQ(FindLanguageRow(static_cast<Language>(table.size())), nullptr);
    EXPECT_EQ(FindLanguageRow(static_cast<Language>(255)), nullptr);
}

}  // namespace
}  // namespace kelvane

/*
 * Checks how a language is found: from typed text, from a script's first line and by index into
 * the language table. Shown walks the table by combo text, so expected values do not rest on the
 * parser under test. The tests of the table itself hold it to the rules that the lookups and the
 * combo depend on.
 */
#include "core/language.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <span>
#include <string_view>

namespace kelvane {
namespace {

// The language whose row shows `text`, found without ParseLanguage.
Language Shown(std::string_view text) {
    for (const LanguageRow& row : LanguageTable()) {
        if (row.m_strComboText == text) {
            return row.m_language;
        }
    }
    // ADD_FAILURE records the failure and goes on, as a function returning a value needs: FAIL and
    // the ASSERT macros return without one. The language returned after it is only a filler, since
    // the test has failed already.
    ADD_FAILURE() << "no row shows " << text;
    return Language::Cpp;
}

// The whole text must match, letter case aside: "CPP" is found, but "C/C" does not stand for
// "C/C++", and " java" and "py " fail because spaces are not trimmed.
TEST(ParseLanguageTest, Table) {
    const struct {
        std::string_view m_text;
        std::optional<Language> m_expected;
    } rows[] = {
        {"C/C++", Language::Cpp},    {"c/c++", Language::Cpp},
        {"c", Language::Cpp},        {"CPP", Language::Cpp},
        {"c++", Language::Cpp},      {"JAVA", Language::Java},
        {"java", Language::Java},    {"Basic", Language::Basic},
        {"BASIC", Language::Basic},  {"", std::nullopt},
        {"C/C", std::nullopt},       {"cobol", std::nullopt},
        {" java", std::nullopt},     {"v b", std::nullopt},
        {"py ", std::nullopt},       {"javascript", Shown("JavaScript")},
        {"JS", Shown("JavaScript")}, {"vb", Shown("VB.NET")},
        {"cs", Shown("C#")},         {"C#", Shown("C#")},
        {"ts", Shown("TypeScript")}, {"py", Shown("Python")},
        {"rs", Shown("Rust")},       {"sh", Shown("Shell")},
        {"zsh", Shown("Shell")},     {"ps1", Shown("PowerShell")},
        {"delphi", Shown("Pascal")}, {"cmd", Shown("Batch")},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ParseLanguage(row.m_text), row.m_expected) << row.m_text;
    }
}

// The interpreter is the last part of the path, or the word behind env and its -S, taken without
// regard to case or a version at its end: "/usr/bin/env -S python3.11 -u" comes down to Python.
// Nothing is found when env names no program, when the path ends in a slash or when the line does
// not begin with exactly "#!".
TEST(LanguageOfShebangTest, Table) {
    const struct {
        std::string_view m_line;
        std::optional<Language> m_expected;
    } rows[] = {
        {"#!/bin/sh", Shown("Shell")},
        {"#! /bin/bash -e", Shown("Shell")},
        {"#!/usr/bin/env python3", Shown("Python")},
        {"#!/usr/bin/env -S python3.11 -u", Shown("Python")},
        {"#!/usr/local/bin/PERL", Shown("Perl")},
        {"#!/usr/bin/env node\r", Shown("JavaScript")},
        {"#!/usr/bin/ruby2.7", Shown("Ruby")},
        {"#!/usr/bin/env", std::nullopt},
        {"#!/usr/bin/cobc", std::nullopt},
        {"# !/bin/sh", std::nullopt},
        {"#/bin/sh", std::nullopt},
        {"", std::nullopt},
        {"#!", std::nullopt},
        {"#!/opt/python/", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LanguageOfShebang(row.m_line), row.m_expected) << row.m_line;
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
            // Checked apart, because the loop over the letters would pass an empty extension
            // without looking at anything.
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
    const std::span<const LanguageRow> combo = ComboLanguages();
    ASSERT_EQ(combo.size(), static_cast<std::size_t>(kComboLanguageCount));
    // Same address: the combo's rows are the front of the table itself, not a copy.
    EXPECT_EQ(combo.data(), table.data());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto language = static_cast<Language>(i);
        EXPECT_EQ(table[i].m_language, language) << i;
        EXPECT_EQ(FindLanguageRow(language), &table[i]) << i;
        EXPECT_FALSE(table[i].m_names.empty()) << i;  // help shows the first
        EXPECT_FALSE(table[i].m_extensions.empty()) << i;
    }
    const std::string_view comboTexts[] = {"C/C++", "JAVA", "Basic"};
    ASSERT_EQ(combo.size(), std::size(comboTexts));
    for (std::size_t i = 0; i < std::size(comboTexts); ++i) {
        EXPECT_EQ(combo[i].m_strComboText, comboTexts[i]);
    }
    // The first index past the table and one far beyond it give null rather than a row.
    EXPECT_EQ(FindLanguageRow(static_cast<Language>(table.size())), nullptr);
    EXPECT_EQ(FindLanguageRow(static_cast<Language>(255)), nullptr);
}

}  // namespace
}  // namespace kelvane

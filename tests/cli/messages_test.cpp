/*
 * Runs message templates through FillIn and compares the exact text, with translated words,
 * percent signs and too few or too many values among the cases.
 */
#include "cli/messages.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace kelvane {
namespace {

TEST(FillInTest, Table) {
    const struct {
        const char* m_text;
        std::initializer_list<std::string_view> m_values;
        const char* m_expected;
    } rows[] = {
        {"%s is not among the languages of --lang",
         {"java"},
         "java is not among the languages of --lang"},
        {"[--lang %s|all] [--format %s]", {"c|java", "csv"}, "[--lang c|java|all] [--format csv]"},
        {"%s 个文件夹无法读取", {"3"}, "3 个文件夹无法读取"},
        {"100%% of %s", {"x"}, "100% of x"},
        {"a value holding %s stays as given", {"%s%%"}, "a value holding %s%% stays as given"},
        {"more places than values: %s, %s.", {"one"}, "more places than values: one, ."},
        {"more values than places: %s", {"one", "two"}, "more values than places: one"},
        {"other conversions %d and a trailing %", {}, "other conversions %d and a trailing %"},
        {"", {"unused"}, ""},
    };
    // Values go in from left to right and are not scanned again: "%s%%" given as a value keeps
    // both signs, while "%%" in the template shrinks to one. A place without a value becomes
    // empty, and a spare value is dropped.
    for (const auto& row : rows) {
        EXPECT_EQ(FillIn(row.m_text, row.m_values), row.m_expected) << row.m_text;
    }
}

}  // namespace
}  // namespace kelvane

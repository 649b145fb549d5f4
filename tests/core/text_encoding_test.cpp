#include "core/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvane {
namespace {

using namespace std::string_view_literals;

constexpr std::size_t kNone = std::string_view::npos;

struct CharLengthRow {
    const char* m_szName;
    std::string_view m_text;
    std::size_t m_nPos;
    NameEncoding m_encoding;
    std::size_t m_nExpected;
};

const CharLengthRow kCharLengthRows[] = {
    {"cp936 ascii", "a"sv, 0, NameEncoding::Cp936, 1},
    {"cp936 chinese", "\xD6\xD0"sv, 0, NameEncoding::Cp936, 2},
    {"cp936 lowest lead", "\x81\x41"sv, 0, NameEncoding::Cp936, 2},
    {"cp936 highest lead", "\xFE\xFE"sv, 0, NameEncoding::Cp936, 2},
    {"cp936 0x80 is no lead", "\x80\x41"sv, 0, NameEncoding::Cp936, 1},
    {"cp936 0xFF is no lead", "\xFF\x41"sv, 0, NameEncoding::Cp936, 1},
    {"cp936 lead as last byte", "a\xD6"sv, 1, NameEncoding::Cp936, 1},
    {"cp936 trail after the start", "\xD6\xD0\xD6"sv, 2, NameEncoding::Cp936, 1},
    {"utf8 ascii", "a"sv, 0, NameEncoding::Utf8, 1},
    {"utf8 two bytes", "\xC3\xA9"sv, 0, NameEncoding::Utf8, 2},
    {"utf8 overlong two bytes", "\xC0\x80"sv, 0, NameEncoding::Utf8, 1},
    {"utf8 C1 overlong", "\xC1\xBF"sv, 0, NameEncoding::Utf8, 1},
    {"utf8 two bytes cut short", "\xC3"sv, 0, NameEncoding::Utf8, 1},
    {"utf8 lead before ascii", "\xC3\x41"sv, 0, NameEncoding::Utf8, 1},
    {"utf8 three bytes", "\xE4\xB8\xAD"sv, 0, NameEncoding::Utf8, 3},
    {"utf8 E0 lowest", "\xE0\xA0\x80"sv, 0, NameEncoding::Utf8, 3},
    {"utf8 E0 overlong", "\xE0\x9F\xBF"sv, 0, NameEncoding::Utf8, 1},
    {"utf8 ED highest", "\xED\x9F\xBF"sv, 0, NameEncoding::Utf8, 3},
    {"utf8 surrogate", "\xED\xA0\x80"sv, 0, NameEncoding::Utf8, 1},
    {"utf8 three bytes cut short", "\xE4\xB8"sv, 0, NameEncoding::Utf8, 1},
    {"utf8 third byte not continuation", "\xE4\xB8\x41"sv, 0, NameEncoding::Utf8, 1},
    {"utf8 four bytes", "\xF0\x9F\x98\x80"sv, 0, NameEncoding::Utf8, 4},
    {"utf8 F0 overlong", "\xF0\x8F\xBF\xBF"sv, 0, NameEncoding::Utf8, 1},
    {"utf8 F4 highest", "\xF4\x8F\xBF\xBF"sv, 0, NameEncoding::Utf8, 4},
    {"utf8 past U+10FFFF", "\xF4\x90\x80\x80"sv, 0, NameEncoding::Utf8, 1},
    {"utf8 F5", "\xF5\x80\x80\x80"sv, 0, NameEncoding::Utf8, 1},
    {"utf8 four bytes cut short", "\xF0\x9F\x98"sv, 0, NameEncoding::Utf8, 1},
    {"utf8 stray continuation", "\x80"sv, 0, NameEncoding::Utf8, 1},
    {"utf8 0xFF", "\xFF"sv, 0, NameEncoding::Utf8, 1},
    {"utf8 gbk bytes", "\xD6\xD0"sv, 0, NameEncoding::Utf8, 1},
};

TEST(CharLengthTest, Table) {
    for (const CharLengthRow& row : kCharLengthRows) {
        EXPECT_EQ(CharLength(row.m_text, row.m_nPos, row.m_encoding), row.m_nExpected)
            << row.m_szName;
    }
}

struct FindLastRow {
    const char* m_szName;
    std::string_view m_text;
    NameEncoding m_encoding;
    std::size_t m_nExpected;
};

const FindLastRow kFindLastRows[] = {
    {"last of several", "a.b.c"sv, NameEncoding::Cp936, 3},
    {"none", "abc"sv, NameEncoding::Cp936, kNone},
    {"empty", ""sv, NameEncoding::Cp936, kNone},
    {"at the end", "notes."sv, NameEncoding::Cp936, 5},
    {"at the start", ".h"sv, NameEncoding::Cp936, 0},
    {"after chinese", "\xD6\xD0.c"sv, NameEncoding::Cp936, 2},
    {"cp936 trail byte is no match", "\x81."sv, NameEncoding::Cp936, kNone},
    {"cp936 earlier one kept", "a.\x81."sv, NameEncoding::Cp936, 1},
    {"cp936 lead as last byte", "x.\xD6"sv, NameEncoding::Cp936, 1},
    {"utf8 lone lead byte stands alone", "\xC3."sv, NameEncoding::Utf8, 1},
    {"utf8 after multibyte", "\xE4\xB8\xAD.c"sv, NameEncoding::Utf8, 3},
};

TEST(FindLastCharTest, Table) {
    for (const FindLastRow& row : kFindLastRows) {
        EXPECT_EQ(FindLastChar(row.m_text, '.', row.m_encoding), row.m_nExpected) << row.m_szName;
    }
}

TEST(NameEncodingFromCodesetTest, Table) {
    const struct {
        std::string_view m_codeset;
        NameEncoding m_expected;
    } rows[] = {
        {"UTF-8", NameEncoding::Utf8},
        {"utf-8", NameEncoding::Utf8},
        {"utf8", NameEncoding::Utf8},
        {"UTF_8", NameEncoding::Utf8},
        {"65001", NameEncoding::Utf8},
        {"CP65001", NameEncoding::Utf8},
        {"GBK", NameEncoding::Cp936},
        {"GB2312", NameEncoding::Cp936},
        {"CP936", NameEncoding::Cp936},
        {"936", NameEncoding::Cp936},
        {"ANSI_X3.4-1968", NameEncoding::Cp936},
        {"", NameEncoding::Cp936},
        {"UTF-16", NameEncoding::Cp936},
        {"UTF-8-extra", NameEncoding::Cp936},
        {"UTF-8 UTF-8 UTF-8 UTF-8 UTF-8", NameEncoding::Cp936},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(NameEncodingFromCodeset(row.m_codeset), row.m_expected) << row.m_codeset;
    }
}

}  // namespace
}  // namespace kelvane

/*
 * Checks how raw file-name bytes and interface strings turn into displayable text, compared as
 * UTF-8. Bytes that decode show as characters, the others as \xNN, and a literal backslash is
 * doubled so that it cannot pass for an escape. Paths follow the same rules except for their
 * separator.
 */
#include "app/ui_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "res/string_table.h"
#include "tests/platform/built_locale.h"

namespace kelvane {
namespace {

using namespace std::string_view_literals;

struct NameCase {
    const char* m_name;
    std::string_view m_bytes;
    NameEncoding m_encoding;
    std::string_view m_shownUtf8;
};

// For Cp936, E4 B8 AD reads as the pair E4 B8 and a lone AD, which is escaped. In 95 5C the 5C is
// a trail byte, not a backslash, so nothing is doubled. Literals such as "a\xFF" "b" are split
// because the hex escape would otherwise take in the b.
const NameCase kNameCases[] = {
    {"empty", ""sv, NameEncoding::Utf8, ""sv},
    {"ascii", "main.c"sv, NameEncoding::Utf8, "main.c"sv},
    {"utf8 chinese", "\xE4\xB8\xAD.c"sv, NameEncoding::Utf8, "中.c"sv},
    {"utf8 stray byte",
     "a\xFF"
     "b"sv,
     NameEncoding::Utf8, "a\\xFFb"sv},
    {"utf8 sequence cut short", "\xE4\xB8"sv, NameEncoding::Utf8, "\\xE4\\xB8"sv},
    {"utf8 read as cp936 pairs", "\xE4\xB8\xAD"sv, NameEncoding::Cp936, "涓\\xAD"sv},
    {"cp936 chinese", "\xD6\xD0.c"sv, NameEncoding::Cp936, "中.c"sv},
    {"cp936 trail byte 0x5C", "\x95\x5C.c"sv, NameEncoding::Cp936, "昞.c"sv},
    {"cp936 lead byte at the end", "a\x81"sv, NameEncoding::Cp936, "a\\x81"sv},
    {"cp936 0xFF",
     "\xFF"
     "a"sv,
     NameEncoding::Cp936, "\\xFFa"sv},
    {"cp936 0x7F is no trail and a control",
     "\x81\x7F"
     "b"sv,
     NameEncoding::Cp936, "\\x81\\x7Fb"sv},
    {"cp936 lead before '/' stands alone", "g\x81/b.c"sv, NameEncoding::Cp936, "g\\x81/b.c"sv},
    {"backslash doubled", "a\\b"sv, NameEncoding::Utf8, "a\\\\b"sv},
    {"a name holding an escape is told from the byte", "\\xFF"sv, NameEncoding::Utf8, "\\\\xFF"sv},
    {"cp936 backslash doubled", "\\.c"sv, NameEncoding::Cp936, "\\\\.c"sv},
    {"newline escaped", "a\nb"sv, NameEncoding::Utf8, "a\\x0Ab"sv},
};

TEST(DisplayFileName, DecodesOrEscapesEveryByte) {
    for (const NameCase& row : kNameCases) {
        EXPECT_EQ(DisplayFileName(row.m_bytes, row.m_encoding).utf8_string(), row.m_shownUtf8)
            << row.m_name;
    }
}

// Which single-byte codeset the names are in only the locale tells; a byte it does not know
// is escaped like any other.
TEST(DisplayFileName, SingleByteNamesDecodeByTheLocale) {
    const BuiltLocale latin1("en_US", "ISO-8859-1");
    // The expectations below hold only under this locale, so the test stops here without it.
    ASSERT_TRUE(latin1.Active()) << "localedef could not build en_US.ISO-8859-1";
    EXPECT_EQ(DisplayFileName("caf\xE9.c", NameEncoding::SingleByte).utf8_string(), "café.c");
    // The input is two bytes: the backslash is doubled, and 0x9B, a control in ISO-8859-1, is
    // escaped.
    EXPECT_EQ(DisplayFileName("\\\x9B", NameEncoding::SingleByte).utf8_string(), "\\\\\\x9B");
}

// A backslash stays doubled in a name, and in a path unless it is the system's separator.
TEST(DisplayFilePath, ShowsTheSeparatorAsItself) {
    // The separator is a parameter, so both path styles are tested on one system.
    struct {
        std::string_view m_path;
        char m_separator;
        std::string_view m_shownUtf8;
    } const rows[] = {
        {"src/a\\b.c"sv, '/', "src/a\\\\b.c"sv},
        {"C:\\src\\\xE4\xB8\xAD.c"sv, '\\', "C:\\src\\中.c"sv},
        {"C:\\src\\a\xFF.c"sv, '\\', "C:\\src\\a\\xFF.c"sv},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(DisplayFilePath(row.m_path, NameEncoding::Utf8, row.m_separator).utf8_string(),
                  row.m_shownUtf8)
            << row.m_path;
    }
}

TEST(UiText, ComesThroughUtf8WhateverTheLocale) {
    EXPECT_EQ(UiText(res::IDS_COL_NAME).utf8_string(), "文件名");
    // An ID of 0 gives an empty text, not a failure.
    EXPECT_TRUE(UiText(0).empty());
}

}  // namespace
}  // namespace kelvane

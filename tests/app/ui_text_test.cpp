#include "app/ui_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "res/string_table.h"

namespace kelvane {
namespace {

using namespace std::string_view_literals;

struct NameCase {
    const char* m_name;
    std::string_view m_bytes;
    NameEncoding m_encoding;
    std::string_view m_shownUtf8;
};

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
    {"cp936 bad trail kept",
     "\x81\x7F"
     "b"sv,
     NameEncoding::Cp936,
     "\\x81\x7F"
     "b"sv},
};

TEST(DisplayFileName, DecodesOrEscapesEveryByte) {
    for (const NameCase& row : kNameCases) {
        EXPECT_EQ(DisplayFileName(row.m_bytes, row.m_encoding).utf8_string(), row.m_shownUtf8)
            << row.m_name;
    }
}

TEST(UiText, ComesThroughUtf8WhateverTheLocale) {
    EXPECT_EQ(UiText(res::IDS_COL_NAME).utf8_string(), "文件名");
    EXPECT_TRUE(UiText(0).empty());
}

}  // namespace
}  // namespace kelvane

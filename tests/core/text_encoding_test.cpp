/*
 * Checks how the bytes of a file name are read under three encodings: UTF-8, cp936 and
 * single-byte. NextNameChar splits off one character at a position, ShownFormOf takes that result
 * and decides how the character is displayed, and FindLastChar looks for a separator without
 * mistaking part of a longer character for it. The remaining tests cover choosing the encoding,
 * either from a codeset name or from a typed option, which treat unknown names differently. The
 * cases are mostly tables of raw bytes, with a label or the input printed on failure.
 */
#include "core/text_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace kelvane {
namespace {

using namespace std::string_view_literals;

// What FindLastChar gives when the character does not occur; 0 cannot serve, being a real
// position, as in ".h".
constexpr std::size_t kNone = std::string_view::npos;

// One call of NextNameChar and its result. m_nPos is a byte offset into m_text and should be the
// start of a character, since a cp936 trail byte can look like a lead.
struct NameCharRow {
    const char* m_szName;
    std::string_view m_text;
    std::size_t m_nPos;
    NameEncoding m_encoding;
    std::size_t m_nLength;
    // False means the bytes at m_nPos form no character, and the length is then 1, so a caller
    // steps over one byte and tries again at the next. It says nothing about being printable: the
    // control byte 0x01 is valid.
    bool m_bValid;
};

// The rows sit on both sides of each limit. In UTF-8, E0 9F BF would decode to U+07FF, which fits
// in two bytes, so it is overlong, while E0 A0 80 is U+0800 and valid; ED A0 80 is the first
// surrogate, and F4 90 80 80 would be U+110000. A sequence cut short counts as one bad byte, not
// as the bytes present. Bytes such as 0x30 or 0x41 are written as escapes because a plain '0' or
// 'A' after \x81 would be read as part of that escape.
const NameCharRow kNameCharRows[] = {
    {"cp936 ascii", "a"sv, 0, NameEncoding::Cp936, 1, true},
    {"cp936 chinese", "\xD6\xD0"sv, 0, NameEncoding::Cp936, 2, true},
    {"cp936 lowest lead and trail", "\x81\x40"sv, 0, NameEncoding::Cp936, 2, true},
    {"cp936 highest lead and trail", "\xFE\xFE"sv, 0, NameEncoding::Cp936, 2, true},
    {"cp936 trail 0x7E", "\x81\x7E"sv, 0, NameEncoding::Cp936, 2, true},
    {"cp936 trail 0x80", "\x81\x80"sv, 0, NameEncoding::Cp936, 2, true},
    {"cp936 trail 0x5C is a backslash's byte", "\x95\x5C"sv, 0, NameEncoding::Cp936, 2, true},
    {"cp936 0x3F is no trail", "\x81?"sv, 0, NameEncoding::Cp936, 1, false},
    {"cp936 '/' is no trail", "g\x81/b.c"sv, 1, NameEncoding::Cp936, 1, false},
    {"cp936 '.' is no trail", "\xE9.c"sv, 0, NameEncoding::Cp936, 1, false},
    {"cp936 digit is no trail", "\x81\x30"sv, 0, NameEncoding::Cp936, 1, false},
    {"cp936 0x7F is no trail", "\x81\x7F"sv, 0, NameEncoding::Cp936, 1, false},
    {"cp936 0xFF is no trail", "\x81\xFF"sv, 0, NameEncoding::Cp936, 1, false},
    {"cp936 0x80 is no lead", "\x80\x41"sv, 0, NameEncoding::Cp936, 1, false},
    {"cp936 0xFF is no lead", "\xFF\x41"sv, 0, NameEncoding::Cp936, 1, false},
    {"cp936 lead as last byte", "a\xD6"sv, 1, NameEncoding::Cp936, 1, false},
    {"cp936 trail after the start", "\xD6\xD0\xD6"sv, 2, NameEncoding::Cp936, 1, false},
    {"cp936 control", "\x01"sv, 0, NameEncoding::Cp936, 1, true},
    {"single-byte high byte", "caf\xE9"sv, 3, NameEncoding::SingleByte, 1, true},
    {"single-byte gbk lead", "\xD6\xD0"sv, 0, NameEncoding::SingleByte, 1, true},
    {"single-byte utf-8 lead", "\xC3\xA9"sv, 0, NameEncoding::SingleByte, 1, true},
    {"utf8 ascii", "a"sv, 0, NameEncoding::Utf8, 1, true},
    {"utf8 two bytes", "\xC3\xA9"sv, 0, NameEncoding::Utf8, 2, true},
    {"utf8 overlong two bytes", "\xC0\x80"sv, 0, NameEncoding::Utf8, 1, false},
    {"utf8 C1 overlong", "\xC1\xBF"sv, 0, NameEncoding::Utf8, 1, false},
    {"utf8 two bytes cut short", "\xC3"sv, 0, NameEncoding::Utf8, 1, false},
    {"utf8 lead before ascii", "\xC3\x41"sv, 0, NameEncoding::Utf8, 1, false},
    {"utf8 three bytes", "\xE4\xB8\xAD"sv, 0, NameEncoding::Utf8, 3, true},
    {"utf8 E0 lowest", "\xE0\xA0\x80"sv, 0, NameEncoding::Utf8, 3, true},
    {"utf8 E0 overlong", "\xE0\x9F\xBF"sv, 0, NameEncoding::Utf8, 1, false},
    {"utf8 ED highest", "\xED\x9F\xBF"sv, 0, NameEncoding::Utf8, 3, true},
    {"utf8 surrogate", "\xED\xA0\x80"sv, 0, NameEncoding::Utf8, 1, false},
    {"utf8 three bytes cut short", "\xE4\xB8"sv, 0, NameEncoding::Utf8, 1, false},
    {"utf8 third byte not continuation", "\xE4\xB8\x41"sv, 0, NameEncoding::Utf8, 1, false},
    {"utf8 four bytes", "\xF0\x9F\x98\x80"sv, 0, NameEncoding::Utf8, 4, true},
    {"utf8 F0 overlong", "\xF0\x8F\xBF\xBF"sv, 0, NameEncoding::Utf8, 1, false},
    {"utf8 F4 highest", "\xF4\x8F\xBF\xBF"sv, 0, NameEncoding::Utf8, 4, true},
    {"utf8 past U+10FFFF", "\xF4\x90\x80\x80"sv, 0, NameEncoding::Utf8, 1, false},
    {"utf8 F5", "\xF5\x80\x80\x80"sv, 0, NameEncoding::Utf8, 1, false},
    {"utf8 four bytes cut short", "\xF0\x9F\x98"sv, 0, NameEncoding::Utf8, 1, false},
    {"utf8 stray continuation", "\x80"sv, 0, NameEncoding::Utf8, 1, false},
    {"utf8 0xFF", "\xFF"sv, 0, NameEncoding::Utf8, 1, false},
    {"utf8 gbk bytes", "\xD6\xD0"sv, 0, NameEncoding::Utf8, 1, false},
};

TEST(NextNameCharTest, Table) {
    for (const NameCharRow& row : kNameCharRows) {
        const NameChar ch = NextNameChar(row.m_text, row.m_nPos, row.m_encoding);
        EXPECT_EQ(ch.m_nLength, row.m_nLength) << row.m_szName;
        EXPECT_EQ(ch.m_bValid, row.m_bValid) << row.m_szName;
    }
}

// Every lead byte with every byte behind it: a pair exactly when the second byte can be a
// trail, so no byte that can never be one is ever swallowed.
TEST(NextNameCharTest, Cp936PairsExactlyWithTrailBytes) {
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int next = 0; next <= 0xFF; ++next) {
            // The casts are needed because values above 0x7F do not fit a signed char and braces
            // refuse narrowing. The buffer has no terminator and the second byte may be NUL, so
            // the length 2 is passed explicitly below.
            const char bytes[] = {static_cast<char>(lead), static_cast<char>(next)};
            // Restates the trail range independently of the code under test: 0x40 to 0xFE without
            // 0x7F, 190 values. '/' (0x2F), '.' (0x2E) and the digits lie below it; the backslash
            // (0x5C) lies inside.
            const bool trail = next >= 0x40 && next <= 0xFE && next != 0x7F;
            const NameChar ch = NextNameChar({bytes, 2}, 0, NameEncoding::Cp936);
            // ASSERT ends the test at the first wrong pair; with 126 leads times 256 second bytes,
            // EXPECT could flood the output.
            ASSERT_EQ(ch.m_nLength, trail ? 2U : 1U) << lead << ' ' << next;
            ASSERT_EQ(ch.m_bValid, trail) << lead << ' ' << next;
        }
    }
}

struct ShownRow {
    const char* m_szName;
    std::string_view m_text;
    NameEncoding m_encoding;
    ShownForm m_form;
};

TEST(ShownFormOfTest, Table) {
    // Beyond controls and broken bytes, the characters that separate lines or change text
    // direction must be escaped, U+2028 to U+202E and U+2066 to U+2069; the neighbours U+2027,
    // U+202F, U+2065 and U+206A pin both ends of each range. The same bytes depend on the
    // encoding: E2 80 AE is U+202E in UTF-8, but starts with the ordinary pair E2 80 in cp936 and
    // with a single letter in a single-byte encoding.
    const ShownRow rows[] = {
        {"letter", "a"sv, NameEncoding::Utf8, ShownForm::AsIs},
        {"backslash", "\\"sv, NameEncoding::Utf8, ShownForm::Backslash},
        {"backslash in cp936", "\\"sv, NameEncoding::Cp936, ShownForm::Backslash},
        {"cp936 pair ending in 0x5C is no backslash", "\x95\x5C"sv, NameEncoding::Cp936,
         ShownForm::AsIs},
        {"newline", "\n"sv, NameEncoding::Utf8, ShownForm::ByteEscapes},
        {"delete", "\x7F"sv, NameEncoding::SingleByte, ShownForm::ByteEscapes},
        {"utf8 C1 control", "\xC2\x9B"sv, NameEncoding::Utf8, ShownForm::ByteEscapes},
        {"utf8 no-break space", "\xC2\xA0"sv, NameEncoding::Utf8, ShownForm::AsIs},
        {"utf8 stray byte", "\xE9"sv, NameEncoding::Utf8, ShownForm::ByteEscapes},
        {"single-byte C1 control", "\x9B"sv, NameEncoding::SingleByte, ShownForm::ByteEscapes},
        {"single-byte letter", "\xE9"sv, NameEncoding::SingleByte, ShownForm::AsIs},
        {"cp936 lone lead", "\xE9"sv, NameEncoding::Cp936, ShownForm::ByteEscapes},
        {"line separator", "\xE2\x80\xA8"sv, NameEncoding::Utf8, ShownForm::ByteEscapes},
        {"paragraph separator", "\xE2\x80\xA9"sv, NameEncoding::Utf8, ShownForm::ByteEscapes},
        {"left-to-right embedding", "\xE2\x80\xAA"sv, NameEncoding::Utf8, ShownForm::ByteEscapes},
        {"right-to-left embedding", "\xE2\x80\xAB"sv, NameEncoding::Utf8, ShownForm::ByteEscapes},
        {"pop directional formatting", "\xE2\x80\xAC"sv, NameEncoding::Utf8,
         ShownForm::ByteEscapes},
        {"left-to-right override", "\xE2\x80\xAD"sv, NameEncoding::Utf8, ShownForm::ByteEscapes},
        {"right-to-left override", "\xE2\x80\xAE"sv, NameEncoding::Utf8, ShownForm::ByteEscapes},
        {"left-to-right isolate", "\xE2\x81\xA6"sv, NameEncoding::Utf8, ShownForm::ByteEscapes},
        {"right-to-left isolate", "\xE2\x81\xA7"sv, NameEncoding::Utf8, ShownForm::ByteEscapes},
        {"first strong isolate", "\xE2\x81\xA8"sv, NameEncoding::Utf8, ShownForm::ByteEscapes},
        {"pop directional isolate", "\xE2\x81\xA9"sv, NameEncoding::Utf8, ShownForm::ByteEscapes},
        {"hyphenation point just before the separators", "\xE2\x80\xA7"sv, NameEncoding::Utf8,
         ShownForm::AsIs},
        {"narrow no-break space just after the overrides", "\xE2\x80\xAF"sv, NameEncoding::Utf8,
         ShownForm::AsIs},
        {"U+2065 just before the isolates", "\xE2\x81\xA5"sv, NameEncoding::Utf8, ShownForm::AsIs},
        {"U+206A just after the isolates", "\xE2\x81\xAA"sv, NameEncoding::Utf8, ShownForm::AsIs},
        {"the bytes of U+202E are a cp936 pair", "\xE2\x80\xAE"sv, NameEncoding::Cp936,
         ShownForm::AsIs},
        {"single-byte 0xE2 is a letter", "\xE2\x80\xAE"sv, NameEncoding::SingleByte,
         ShownForm::AsIs},
    };
    for (const ShownRow& row : rows) {
        // ShownFormOf relies on the length and validity found here, so both calls must use the
        // same text, position and encoding. Only the first character is judged; bytes after it, as
        // in the cp936 row for E2 80 AE, play no part.
        const NameChar ch = NextNameChar(row.m_text, 0, row.m_encoding);
        EXPECT_EQ(ShownFormOf(row.m_text, 0, ch, row.m_encoding), row.m_form) << row.m_szName;
    }
}

struct FindLastRow {
    const char* m_szName;
    std::string_view m_text;
    NameEncoding m_encoding;
    std::size_t m_nExpected;
};

// Expected values are byte offsets, not character counts: after the three bytes E4 B8 AD the dot
// is at 3. A lead byte without a proper trail must not hide the dot behind it, so "\x81." gives 1.
const FindLastRow kFindLastRows[] = {
    {"last of several", "a.b.c"sv, NameEncoding::Cp936, 3},
    {"none", "abc"sv, NameEncoding::Cp936, kNone},
    {"empty", ""sv, NameEncoding::Cp936, kNone},
    {"at the end", "notes."sv, NameEncoding::Cp936, 5},
    {"at the start", ".h"sv, NameEncoding::Cp936, 0},
    {"after chinese", "\xD6\xD0.c"sv, NameEncoding::Cp936, 2},
    {"cp936 '.' behind a lead byte is found", "\x81."sv, NameEncoding::Cp936, 1},
    {"single-byte high byte before the dot", "caf\xE9.c"sv, NameEncoding::SingleByte, 4},
    {"cp936 lead as last byte", "x.\xD6"sv, NameEncoding::Cp936, 1},
    {"utf8 lone lead byte stands alone", "\xC3."sv, NameEncoding::Utf8, 1},
    {"utf8 after multibyte", "\xE4\xB8\xAD.c"sv, NameEncoding::Utf8, 3},
    {"cp936 dots on both sides of a pair", ".\xB0\xA1.c"sv, NameEncoding::Cp936, 3},
    {"utf8 dot between characters", "\xC3\xA9.\xC3\xA9"sv, NameEncoding::Utf8, 2},
    {"single-byte dot after bytes above 0x7F", "\xD6\xD0.\xE9"sv, NameEncoding::SingleByte, 2},
};

TEST(FindLastCharTest, Table) {
    for (const FindLastRow& row : kFindLastRows) {
        EXPECT_EQ(FindLastChar(row.m_text, '.', row.m_encoding), row.m_nExpected) << row.m_szName;
    }
}

TEST(FindLastCharTest, TrailByteOfAPairIsNoSeparator) {
    // The bytes are 61 5C 95 5C. In cp936 the last two form one character, leaving the backslash
    // at 1; read byte by byte, the one at 3 counts as well. The dot table cannot show this,
    // because 0x2E is never a trail byte while 0x5C can be.
    EXPECT_EQ(FindLastChar("a\\\x95\x5C"sv, '\\', NameEncoding::Cp936), 1U);
    EXPECT_EQ(FindLastChar("a\\\x95\x5C"sv, '\\', NameEncoding::SingleByte), 3U);
    EXPECT_EQ(FindLastChar("g\x81/b.c"sv, '/', NameEncoding::Cp936), 2U);
}

TEST(NameEncodingFromCodesetTest, Table) {
    // ASCII case does not matter, and neither does the separator in the UTF-8 names: "UTF-8",
    // "utf8" and "UTF_8" agree. Code page numbers work too, 936 and 65001 with or without CP. The
    // whole name has to match, so "UTF-8-extra" and the long repeated names are not recognised.
    // Whatever is not recognised becomes SingleByte, UTF-16 included; there is no error result.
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
        {"gbk", NameEncoding::Cp936},
        {"EUC-CN", NameEncoding::Cp936},
        {"GB18030", NameEncoding::Cp936},
        {"54936", NameEncoding::Cp936},
        {"ISO-8859-1", NameEncoding::SingleByte},
        {"ISO-8859-15", NameEncoding::SingleByte},
        {"KOI8-R", NameEncoding::SingleByte},
        {"CP1252", NameEncoding::SingleByte},
        {"1252", NameEncoding::SingleByte},
        {"ANSI_X3.4-1968", NameEncoding::SingleByte},
        {"", NameEncoding::SingleByte},
        {"UTF-16", NameEncoding::SingleByte},
        {"UTF-8-extra", NameEncoding::SingleByte},
        {"GBK GBK GBK GBK GBK GBK", NameEncoding::SingleByte},
        {"UTF-8 UTF-8 UTF-8 UTF-8 UTF-8", NameEncoding::SingleByte},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(NameEncodingFromCodeset(row.m_codeset), row.m_expected) << row.m_codeset;
    }
}

// What a person types after --encoding: any ASCII case, the whole word, nothing else.
TEST(ParseNameEncodingTest, Table) {
    // Stricter than the codeset lookup: an unknown word gives nullopt instead of falling back to
    // SingleByte, so the caller can tell a mistyped option from a real choice. "gbk" shows the
    // difference, being Cp936 there and nothing here. A trailing space is not trimmed, and an
    // underscore does not stand for the hyphen in "single-byte".
    const struct {
        std::string_view m_name;
        std::optional<NameEncoding> m_expected;
    } rows[] = {
        {"utf-8", NameEncoding::Utf8},
        {"UTF8", NameEncoding::Utf8},
        {"Cp936", NameEncoding::Cp936},
        {"SINGLE-BYTE", NameEncoding::SingleByte},
        {"", std::nullopt},
        {"utf-", std::nullopt},
        {"utf-8 ", std::nullopt},
        {"gbk", std::nullopt},  // a codeset, not a name of the table
        {"single_byte", std::nullopt},
    };
    for (const auto& row : rows) {
        // The rows have no label, so the input itself is printed to identify a failing one.
        EXPECT_EQ(ParseNameEncoding(row.m_name), row.m_expected) << row.m_name;
    }
}

}  // namespace
}  // namespace kelvane

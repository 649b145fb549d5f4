/*
 * Checks how text and names become a terminal's bytes. Append reads raw bytes in a given encoding,
 * escapes what cannot be shown and converts the rest to the terminal's codeset; AppendConverted
 * takes text whose escapes are already in place, and a column limit. Both write to a string and
 * return the columns used. Each row gets a new TerminalText and an empty string, so rows do not
 * affect one another.
 */
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvane {
namespace {

// -1 becomes the largest std::size_t, a limit no row can reach, so nothing is cut.
constexpr std::size_t kAll = static_cast<std::size_t>(-1);

using namespace std::string_view_literals;

TEST(TerminalTextTest, Table) {
    const struct {
        const char* m_name;
        const char* m_codeset;
        std::string_view m_text;
        // How the bytes of m_text are read, apart from the codeset they are written in: B4 FA is
        // one character as Cp936 but two stray bytes, hence two escapes, as Utf8.
        NameEncoding m_encoding;
        std::string_view m_shown;
        // Columns of the shown form, escapes included: on Latin-1 the three bytes of 代 take 3 * 4
        // columns and ".c" two more, 14 in all.
        std::size_t m_nWidth;
    } rows[] = {
        {"utf-8 on utf-8 as ever", "UTF-8", "代码.c"sv, NameEncoding::Utf8, "代码.c"sv, 6},
        {"cp936 names read on a utf-8 terminal", "UTF-8", "\xB4\xFA\xC2\xEB.c"sv,
         NameEncoding::Cp936, "代码.c"sv, 6},
        {"a cp936 pair with a backslash trail byte", "UTF-8", "\x81\x5C"sv, NameEncoding::Cp936,
         "\xE4\xB9\x97"sv, 2},
        {"utf-8 texts on a GB18030 terminal", "GB18030", "代码行：1"sv, NameEncoding::Utf8,
         "\xB4\xFA\xC2\xEB\xD0\xD0\xA3\xBA"
         "1"sv,
         9},
        {"cp936 names on a GBK terminal pass whole", "GBK", "\xB4\xFA.c"sv, NameEncoding::Cp936,
         "\xB4\xFA.c"sv, 4},
        {"no form on a Latin-1 terminal: escaped", "ISO-8859-1", "代.c"sv, NameEncoding::Utf8,
         "\\xE4\\xBB\\xA3.c"sv, 14},
        {"latin on a Latin-1 terminal", "ISO-8859-1", "caf\xC3\xA9"sv, NameEncoding::Utf8,
         "caf\xE9"sv, 4},
        {"an unassigned cp936 pair is escaped", "UTF-8", "\xA2\xA0"sv, NameEncoding::Cp936,
         "\\xA2\\xA0"sv, 8},
        {"control characters and stray bytes escaped as ever", "GB18030", "a\n\xFF"sv,
         NameEncoding::Utf8, "a\\x0A\\xFF"sv, 9},
        {"a backslash doubled", "GB18030", "a\\b"sv, NameEncoding::Utf8, "a\\\\b"sv, 4},
        {"single-byte names pass", "ISO-8859-1", "caf\xE9"sv, NameEncoding::SingleByte, "caf\xE9"sv,
         4},
        {"a combining mark takes no column", "UTF-8",
         "\xB4\xFA"sv
         "e\xCC\x81"sv,
         NameEncoding::Utf8, "\\xB4\\xFAe\xCC\x81"sv, 9},
    };
    for (const auto& row : rows) {
        TerminalText terminal(row.m_codeset);
        std::string out;
        EXPECT_EQ(terminal.Append(out, row.m_text, row.m_encoding), row.m_nWidth) << row.m_name;
        EXPECT_EQ(out, row.m_shown) << row.m_name;
    }
}

// Text already made safe is only converted: its escapes stay single, what the terminal
// lacks is escaped, and the columns given are never passed.
TEST(TerminalTextTest, ConvertedWithoutEscapingAgain) {
    const struct {
        const char* m_name;
        const char* m_codeset;
        std::string_view m_text;
        // A character goes in whole or not at all, so the width may stay below the limit: with 3
        // columns "ab" leaves one, too few for 没, and the result is 2. With 8, one escape would
        // fit after "a", but the emoji needs all four (16 columns), so only "a" is written.
        std::size_t m_nColumns;
        std::string_view m_shown;
        std::size_t m_nWidth;
    } rows[] = {
        {"utf-8 as it is", "UTF-8", "a\\x1B \\\\ 没有"sv, kAll, "a\\x1B \\\\ 没有"sv, 13},
        {"to GBK", "GBK", "x: 没有那个"sv, kAll, "x: \xC3\xBB\xD3\xD0\xC4\xC7\xB8\xF6"sv, 11},
        {"an emoji GBK lacks", "GBK", "a\xF0\x9F\x98\x80"sv, kAll, "a\\xF0\\x9F\\x98\\x80"sv, 17},
        {"a stray byte on a GBK terminal", "GBK", "\xFF."sv, kAll, "\\xFF."sv, 5},
        {"a stray byte on a single-byte terminal is its character", "ISO-8859-1", "caf\xE9"sv, kAll,
         "caf\xE9"sv, 4},
        {"cut before a wide character", "GBK", "ab没有"sv, 3, "ab"sv, 2},
        {"cut after it", "UTF-8", "ab没有"sv, 4, "ab没"sv, 4},
        {"cut before an escape", "GBK", "a\xF0\x9F\x98\x80"sv, 8, "a"sv, 1},
    };
    for (const auto& row : rows) {
        TerminalText terminal(row.m_codeset);
        std::string out;
        EXPECT_EQ(terminal.AppendConverted(out, row.m_text, row.m_nColumns), row.m_nWidth)
            << row.m_name;
        EXPECT_EQ(out, row.m_shown) << row.m_name;
    }
}

}  // namespace
}  // namespace kelvane

/*
 * Checks the two ways of making arbitrary bytes printable. AppendDisplayText escapes controls,
 * invalid bytes and backslashes under a given encoding and returns the columns taken;
 * AppendJsonSafeText leaves valid UTF-8 alone and returns whether it had to escape. Tables fix the
 * exact output of both. For the display form, random names are also read back through
 * test::ReadShownName, which shows that no bytes are lost.
 */
#include "cli/text_escape.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "tests/cli/shown_name.h"

namespace kelvane {
namespace {

using namespace std::string_view_literals;

struct DisplayCase {
    const char* name;
    // A view with its own length, built from sv literals, because one case holds a NUL byte at
    // which a plain C string would end.
    std::string_view text;
    // Decides which bytes belong together: E4 BB A3 is one character of two columns as Utf8, but
    // as Cp936 it is the pair E4 BB and a lone A3, so 2 + 4 = 6 columns.
    NameEncoding encoding;
    std::string_view shown;
    // Columns, not bytes: "cafe" with a combining acute is six bytes long and four columns wide.
    std::size_t width;
};

// Some literals below are split in two because a hex escape takes in every hex digit after it:
// "\x1F" joined to "d" would be read as one number, 0x1FD.
TEST(AppendDisplayTextTest, Cases) {
    const DisplayCase cases[] = {
        {"ascii", "main.c"sv, NameEncoding::Utf8, "main.c"sv, 6},
        {"printable ascii from space to tilde", " !~.c"sv, NameEncoding::Utf8, " !~.c"sv, 5},
        {"a control byte ends an ascii run",
         "abc\x1F"
         "d"sv,
         NameEncoding::Utf8, "abc\\x1Fd"sv, 8},
        {"a backslash between ascii runs", "ab\\cd"sv, NameEncoding::Cp936, "ab\\\\cd"sv, 6},
        {"cp936 pair after an ascii run keeps its 0x5C trail",
         "ab\x81\x5C"
         "cd"sv,
         NameEncoding::Cp936,
         "ab\x81\x5C"
         "cd"sv,
         6},
        {"cjk is two columns", "代码.c"sv, NameEncoding::Utf8, "代码.c"sv, 6},
        {"full-width colon is two columns", "\xEF\xBC\x9A"sv, NameEncoding::Utf8, "\xEF\xBC\x9A"sv,
         2},
        {"accented latin is one column", "caf\xC3\xA9"sv, NameEncoding::Utf8, "caf\xC3\xA9"sv, 4},
        {"a combining acute takes no column", "cafe\xCC\x81"sv, NameEncoding::Utf8,
         "cafe\xCC\x81"sv, 4},
        {"zero width space takes none",
         "a\xE2\x80\x8B"
         "b"sv,
         NameEncoding::Utf8,
         "a\xE2\x80\x8B"
         "b"sv,
         2},
        {"an emoji is two columns", "\xF0\x9F\x98\x80.c"sv, NameEncoding::Utf8,
         "\xF0\x9F\x98\x80.c"sv, 4},
        {"a rocket too, past the ranges of old tables", "\xF0\x9F\x9A\x80"sv, NameEncoding::Utf8,
         "\xF0\x9F\x9A\x80"sv, 2},
        {"hangul is two columns", "\xED\x95\x9C"sv, NameEncoding::Utf8, "\xED\x95\x9C"sv, 2},
        {"newline escaped", "a\nb.c"sv, NameEncoding::Utf8, "a\\x0Ab.c"sv, 8},
        {"nul and escape escaped",
         "\0\x1B"
         "a"sv,
         NameEncoding::Utf8, "\\x00\\x1Ba"sv, 9},
        {"delete escaped", "\x7F"sv, NameEncoding::Utf8, "\\x7F"sv, 4},
        {"C1 control escaped byte by byte", "\xC2\x9B"sv, NameEncoding::Utf8, "\\xC2\\x9B"sv, 8},
        {"invalid byte",
         "a\xFF"
         "b"sv,
         NameEncoding::Utf8, "a\\xFFb"sv, 6},
        {"overlong slash", "\xC0\xAF"sv, NameEncoding::Utf8, "\\xC0\\xAF"sv, 8},
        {"surrogate", "\xED\xA0\x80"sv, NameEncoding::Utf8, "\\xED\\xA0\\x80"sv, 12},
        {"truncated sequence", "\xE4\xBB"sv, NameEncoding::Utf8, "\\xE4\\xBB"sv, 8},
        {"cp936 pair is two columns", "\xB4\xFA\xC2\xEB.c"sv, NameEncoding::Cp936,
         "\xB4\xFA\xC2\xEB.c"sv, 6},
        {"cp936 trail 0x5C stays in its pair",
         "\x81\x5C"
         "a"sv,
         NameEncoding::Cp936,
         "\x81\x5C"
         "a"sv,
         3},
        {"cp936 lead before a newline", "\xB4\n"sv, NameEncoding::Cp936, "\\xB4\\x0A"sv, 8},
        {"cp936 lone lead at the end", "a\xB4"sv, NameEncoding::Cp936, "a\\xB4"sv, 5},
        {"cp936 0x80 and 0xFF", "\x80\xFF"sv, NameEncoding::Cp936, "\\x80\\xFF"sv, 8},
        {"utf-8 read as cp936 keeps its bytes", "\xE4\xBB\xA3"sv, NameEncoding::Cp936,
         "\xE4\xBB\\xA3"sv, 6},
        {"backslash doubled", "a\\b.c"sv, NameEncoding::Utf8, "a\\\\b.c"sv, 6},
        {"a name holding an escape is told from the byte", "\\xFF.c"sv, NameEncoding::Utf8,
         "\\\\xFF.c"sv, 7},
        {"the byte itself", "\xFF.c"sv, NameEncoding::Utf8, "\\xFF.c"sv, 6},
        {"backslash doubled in cp936", "\\"sv, NameEncoding::Cp936, "\\\\"sv, 2},
        {"cp936 trail 0x5C is no backslash", "\x95\x5C"sv, NameEncoding::Cp936, "\x95\x5C"sv, 2},
        {"cp936 lead before '/' stands alone", "g\x81/b.c"sv, NameEncoding::Cp936, "g\\x81/b.c"sv,
         9},
        {"cp936 lead before 0x7F", "\x81\x7F"sv, NameEncoding::Cp936, "\\x81\\x7F"sv, 8},
        {"single-byte letter passes", "caf\xE9.c"sv, NameEncoding::SingleByte, "caf\xE9.c"sv, 6},
        {"single-byte C1 control escaped",
         "\x9B"
         "2J"sv,
         NameEncoding::SingleByte, "\\x9B2J"sv, 6},
        {"single-byte gbk bytes are two columns of one", "\xD6\xD0"sv, NameEncoding::SingleByte,
         "\xD6\xD0"sv, 2},
    };
    for (const DisplayCase& c : cases) {
        // Appends: what stood before stays.
        std::string out = ">";
        EXPECT_EQ(AppendDisplayText(out, c.text, c.encoding), c.width) << c.name;
        EXPECT_EQ(out.substr(0, 1), ">") << c.name;
        EXPECT_EQ(out.substr(1), c.shown) << c.name;
    }
}

// Shown names can always be read back to their bytes, so no two names show alike.
TEST(AppendDisplayTextTest, ShownNamesReadBackToTheirBytes) {
    // Chosen so that random names run into the hard cases: a backslash, 'x' and hex digits can
    // spell out what looks like an escape, and the high bytes can form UTF-8 sequences, Cp936
    // pairs or stray bytes. 0x5C is in it twice, as "\\" and as \x5C, so it comes up twice as
    // often.
    constexpr std::string_view kAlphabet = "\\xFf0.a/\n\x7F\x81\x95\x5C\xC2\x9B\xE4\xB8\xAD\xFF";
    // The fixed seed repeats the same names on each run with a given standard library; the
    // distributions may differ between libraries.
    std::mt19937_64 random(10);
    for (int round = 0; round < 5000; ++round) {
        // 0 to 12 bytes, the empty name included; the spaces only hold the places that the loop
        // below fills.
        std::string name(std::uniform_int_distribution<std::size_t>(0, 12)(random), ' ');
        for (char& ch : name) {
            ch = kAlphabet[std::uniform_int_distribution<std::size_t>(
                0, kAlphabet.size() - 1)(random)];
        }
        for (const NameEncoding encoding :
             {NameEncoding::Utf8, NameEncoding::Cp936, NameEncoding::SingleByte}) {
            std::string shown;
            AppendDisplayText(shown, name, encoding);
            // Both directions need the same encoding, or a 0x5C trail byte would be read as a
            // backslash. The four characters \xFF show as \\xFF and the single byte 0xFF as \xFF,
            // so doubling the backslash is what keeps them apart.
            ASSERT_EQ(test::ReadShownName(shown, encoding), name)
                << shown << " encoding " << static_cast<int>(encoding);
        }
    }
}

struct JsonCase {
    const char* name;
    std::string_view text;
    std::string_view safe;
    // The value returned. It is needed to read `safe` rightly: a backslash in a text that was
    // valid stands for itself, while in an escaped one it is doubled or begins an escape.
    bool escaped;
};

// One invalid byte changes the treatment of the whole text: "a\b" passes as it is, but a backslash
// that stands before a 0xFE is doubled although it comes first.
TEST(AppendJsonSafeTextTest, Cases) {
    const JsonCase cases[] = {
        {"valid utf-8 passes", "src/代码.c"sv, "src/代码.c"sv, false},
        {"backslash alone is not escaped", "a\\b"sv, "a\\b"sv, false},
        {"controls are valid utf-8", "a\nb"sv, "a\nb"sv, false},
        {"0xFF byte", "a\xFF.c"sv, "a\\xFF.c"sv, true},
        {"backslash doubled once anything is escaped", "a\\x\xFE"sv, "a\\\\x\\xFE"sv, true},
        {"gbk bytes", "\xB4\xFA.c"sv, "\\xB4\\xFA.c"sv, true},
        {"valid sequence kept beside an invalid byte", "\xE4\xBB\xA3\xA3"sv, "\xE4\xBB\xA3\\xA3"sv,
         true},
    };
    for (const JsonCase& c : cases) {
        std::string out;
        EXPECT_EQ(AppendJsonSafeText(out, c.text), c.escaped) << c.name;
        EXPECT_EQ(out, c.safe) << c.name;
    }
}

}  // namespace
}  // namespace kelvane

/*
 * Checks the step that removes a byte-order mark from a file's start and hands the rest out as
 * text, with UTF-16 turned into UTF-8. Start binds a DecodingSource to a file, along with any
 * bytes already taken from it; Read then gives text until it returns 0 at the end or a negative
 * number on an error. Tables pair raw bytes with the expected text, and the tests vary the read
 * sizes on both sides, then reuse one object and make reads fail.
 */
#include "core/decoding_source.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/core/fake_byte_sources.h"

namespace kelvane {
namespace {

using namespace std::string_view_literals;

// m_bWhole says that no bytes follow m_head. It settles a partial mark: EF BB is Unknown while
// more may come, but Bytes once the file is known to end there.
struct FormRow {
    std::string_view m_head;
    bool m_bWhole;
    TextForm m_expected;
};

// A byte that rules out every mark decides at once, as EF BC does. FF FE 00 00 also begins a
// UTF-32 mark, yet counts as UTF-16 LE followed by a NUL.
TEST(TextFormTest, FirstBytesNameTheForm) {
    const FormRow rows[] = {
        {""sv, false, TextForm::Unknown},
        {""sv, true, TextForm::Bytes},
        {"\xEF"sv, false, TextForm::Unknown},
        {"\xEF\xBB"sv, false, TextForm::Unknown},
        {"\xEF\xBB"sv, true, TextForm::Bytes},
        {"\xEF\xBB\xBF"sv, true, TextForm::Utf8Bom},
        {"\xEF\xBB\xBF"
         "a"sv,
         false, TextForm::Utf8Bom},
        {"\xEF\xBC"sv, false, TextForm::Bytes},
        {"\xFF"sv, false, TextForm::Unknown},
        {"\xFF"sv, true, TextForm::Bytes},
        {"\xFF\xFE"sv, true, TextForm::Utf16Le},
        {"\xFF\xFE\x00\x00"sv, false, TextForm::Utf16Le},
        {"\xFE\xFF"sv, false, TextForm::Utf16Be},
        {"\xFE\xFE"sv, false, TextForm::Bytes},
        {"\xFF\xFF"sv, false, TextForm::Bytes},
        {"a\xEF\xBB\xBF"sv, false, TextForm::Bytes},
    };
    for (const FormRow& row : rows) {
        EXPECT_EQ(TextFormOf(row.m_head.data(), row.m_head.size(), row.m_bWhole), row.m_expected)
            << testing::PrintToString(std::string(row.m_head)) << (row.m_bWhole ? " whole" : "");
    }
}

struct TextRow {
    const char* m_szName;
    std::string_view m_raw;
    std::string_view m_text;  // what the reader is handed
};

// Only the first mark goes; a second stays as text. Utf16Pair holds the units D83D DE00, so
// 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written F0 9F 98 80. EF BF BD, the replacement
// character, stands for each lone surrogate and for an odd last byte, hence two of them in
// Utf16HighThenOddByte. Without a mark, bytes pass unchanged.
const TextRow kTextRows[] = {
    {"NoMark",
     "a\r\nb\x1A"
     "c"sv,
     "a\r\nb\x1A"
     "c"sv},
    {"Empty", ""sv, ""sv},
    {"PartOfMark", "\xEF\xBB"sv, "\xEF\xBB"sv},
    {"LoneFeByte", "\xFE"sv, "\xFE"sv},
    {"Utf8Mark", "\xEF\xBB\xBF/* c */\n"sv, "/* c */\n"sv},
    {"Utf8MarkOnly", "\xEF\xBB\xBF"sv, ""sv},
    {"Utf8MarkTwice", "\xEF\xBB\xBF\xEF\xBB\xBF"sv, "\xEF\xBB\xBF"sv},
    {"Utf16LeAscii", "\xFF\xFE/\0*\0\r\0\n\0"sv, "/*\r\n"sv},
    {"Utf16BeAscii", "\xFE\xFF\0/\0*\0\r\0\n"sv, "/*\r\n"sv},
    {"Utf16NulAndCtrlZ", "\xFF\xFE\0\0\x1A\0"sv, "\0\x1A"sv},
    {"Utf16TwoByteCharacter", "\xFF\xFE\xE9\x00"sv, "\xC3\xA9"sv},
    {"Utf16ThreeByteCharacter", "\xFF\xFE\x2D\x4E"sv, "\xE4\xB8\xAD"sv},
    {"Utf16Pair", "\xFF\xFE\x3D\xD8\x00\xDE"sv, "\xF0\x9F\x98\x80"sv},
    {"Utf16BePair", "\xFE\xFF\xD8\x3D\xDE\x00"sv, "\xF0\x9F\x98\x80"sv},
    {"Utf16LastPair", "\xFE\xFF\xDB\xFF\xDF\xFF"sv, "\xF4\x8F\xBF\xBF"sv},
    {"Utf16HighThenBmp",
     "\xFF\xFE\x00\xD8"
     "a\0"sv,
     "\xEF\xBF\xBD"
     "a"sv},
    {"Utf16HighThenHigh", "\xFF\xFE\x00\xD8\x00\xD8\x00\xDC"sv, "\xEF\xBF\xBD\xF0\x90\x80\x80"sv},
    {"Utf16HighLast",
     "\xFF\xFE"
     "a\0\x00\xD8"sv,
     "a\xEF\xBF\xBD"sv},
    {"Utf16LoneLow",
     "\xFF\xFE\x00\xDC"
     "a\0"sv,
     "\xEF\xBF\xBD"
     "a"sv},
    {"Utf16OddLastByte",
     "\xFF\xFE"
     "a\0b"sv,
     "a\xEF\xBF\xBD"sv},
    {"Utf16HighThenOddByte",
     "\xFF\xFE\x00\xD8"
     "b"sv,
     "\xEF\xBF\xBD\xEF\xBF\xBD"sv},
    {"Utf16MarkInside", "\xFF\xFE\xFF\xFE"sv, "\xEF\xBB\xBF"sv},
    {"Utf16MarkOnly", "\xFE\xFF"sv, ""sv},
};

// Reads all of `source` in reads of at most `size` bytes; nullopt on a read error.
std::optional<std::string> ReadAll(ByteSource& source, std::size_t size) {
    std::string out;
    std::vector<char> buffer(size);
    for (;;) {
        const std::int64_t got = source.Read(buffer.data(), buffer.size());
        if (got < 0) {
            return std::nullopt;
        }
        // Zero means the end, so a source that returned it after getting just half a code unit
        // would cut the text short here.
        if (got == 0) {
            return out;
        }
        out.append(buffer.data(), static_cast<std::size_t>(got));
    }
}

// Every read size, down to one byte, one-byte reads of the file, and the first bytes handed
// in, up to all of them: a mark, a code unit or a pair split over reads, a character split
// over the reader's buffers.
TEST(DecodingSourceTest, HandsOutTheText) {
    for (const TextRow& row : kTextRows) {
        // Five bytes reach past either mark: for UTF-16 they are the mark, one whole unit and half
        // of the next.
        for (std::size_t first = 0; first <= std::min<std::size_t>(row.m_raw.size(), 5); ++first) {
            for (std::size_t size : {1, 2, 3, 4, 5, 7, 4096}) {
                for (std::size_t maxRead : {std::size_t{1}, std::size_t{3}, SIZE_MAX}) {
                    // The file holds just what follows the handed-in bytes, so with one byte
                    // handed in, FF comes from Start and FE from the file.
                    MemoryByteSource file(row.m_raw.substr(first), std::nullopt, std::nullopt,
                                          maxRead);
                    DecodingSource text;
                    text.Start(file, row.m_raw.substr(0, first));
                    EXPECT_EQ(ReadAll(text, size), std::optional<std::string>(row.m_text))
                        << row.m_szName << ", " << first << " bytes handed in, reads of " << size
                        << ", file reads of " << maxRead;
                }
            }
        }
    }
}

// A long UTF-16 file takes many reads of code units; none may lose or split a character.
TEST(DecodingSourceTest, LongUtf16FileKeepsEveryCharacter) {
    std::string raw = "\xFF\xFE";
    std::string expected;
    for (int i = 0; i < 100000; ++i) {
        // The sv suffix keeps the zero bytes; a plain literal would end at the first one. Eight
        // raw bytes a round become eight bytes of text, 4 + 1 + 3.
        raw +=
            "\x3D\xD8\x00\xDE"
            "a\0\x2D\x4E"sv;
        expected +=
            "\xF0\x9F\x98\x80"
            "a\xE4\xB8\xAD";
    }
    // Five does not divide the eight bytes of a round, so buffers end at changing places within
    // characters. The largest size exceeds the whole text of 800000 bytes.
    for (std::size_t size : {std::size_t{5}, std::size_t{4096}, std::size_t{1} << 20}) {
        MemoryByteSource file(raw);
        DecodingSource text;
        text.Start(file);
        EXPECT_EQ(ReadAll(text, size), std::optional<std::string>(expected)) << size;
    }
}

// Nothing of one file reaches the next: neither its form nor a character half handed out.
TEST(DecodingSourceTest, ServesFileAfterFile) {
    DecodingSource text;
    // Reading one byte leaves B8 AD of the first character still owed, another character behind it
    // and a high surrogate without its partner.
    MemoryByteSource utf16("\xFE\xFF\x4E\x2D\x4E\x2D\xD8\x3D"sv);
    text.Start(utf16);
    char byte = 0;
    EXPECT_EQ(text.Read(&byte, 1), 1);
    EXPECT_EQ(byte, '\xE4');
    MemoryByteSource plain("\xFF.c\n"sv);
    // FF opens this file but not the text, because the handed-in "a" comes first; it must not be
    // taken for part of a mark.
    text.Start(plain, "a"sv);
    EXPECT_EQ(ReadAll(text, 4096), std::optional<std::string>("a\xFF.c\n"));
    MemoryByteSource marked("\xFE\xFF\0a"sv);
    text.Start(marked);
    EXPECT_EQ(ReadAll(text, 2), std::optional<std::string>("a"));
}

struct ErrorRow {
    const char* m_szName;
    std::string_view m_raw;
    std::size_t m_nErrorAt;
    std::string_view m_text;  // what comes before the error
};

// An error is not an end: a half-read unit or a high surrogate waiting for its partner is dropped,
// where the end of the file would give a replacement character. A mark cut short by the error
// still comes out as plain bytes, such as EF BB.
TEST(DecodingSourceTest, ReadErrorComesAfterTheTextBeforeIt) {
    const ErrorRow rows[] = {
        {"Plain", "ab\ncd"sv, 4, "ab\nc"sv},
        {"InUtf8Mark",
         "\xEF\xBB\xBF"
         "a"sv,
         2, "\xEF\xBB"sv},
        {"BehindUtf8Mark",
         "\xEF\xBB\xBF"
         "a"sv,
         3, ""sv},
        {"InUtf16Mark",
         "\xFF\xFE"
         "a\0"sv,
         1, "\xFF"sv},
        {"InUnit",
         "\xFF\xFE"
         "a\0b\0"sv,
         5, "a"sv},
        {"BetweenPairHalves",
         "\xFF\xFE"
         "a\0\x3D\xD8\x00\xDE"sv,
         6, "a"sv},
        {"InsteadOfEndBehindHigh",
         "\xFF\xFE"
         "a\0\x3D\xD8"sv,
         6, "a"sv},
        {"InsteadOfEndBehindOddByte",
         "\xFF\xFE"
         "a\0b"sv,
         5, "a"sv},
    };
    for (const ErrorRow& row : rows) {
        for (std::size_t maxRead : {std::size_t{1}, SIZE_MAX}) {
            MemoryByteSource file(row.m_raw, row.m_nErrorAt, std::nullopt, maxRead);
            DecodingSource text;
            text.Start(file);
            std::string got;
            char buffer[16];
            std::int64_t n = 0;
            while ((n = text.Read(buffer, sizeof buffer)) > 0) {
                got.append(buffer, static_cast<std::size_t>(n));
            }
            EXPECT_EQ(n, -1) << row.m_szName;
            EXPECT_EQ(got, row.m_text) << row.m_szName << ", file reads of " << maxRead;
            // The error must last: a further read may neither report the end nor resume the text.
            EXPECT_EQ(text.Read(buffer, sizeof buffer), -1) << row.m_szName;
        }
    }
}

}  // namespace
}  // namespace kelvane

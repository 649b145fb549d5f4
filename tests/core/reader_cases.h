/*
 * Builds input files byte by byte and crosses them with the language table to give the parameters
 * of a table-driven test. Small helpers make repeated text and UTF-16 bytes for one list of cases,
 * which is filled on its first use and then shared read-only. CaseRows walks that list, asks
 * LanguagesOf which languages read a case by its rule, and emits one row for each pair. A row
 * holds only an index and a language, so its bytes, expected figures and name are looked up again
 * through ReaderCases().
 */
#pragma once

// Files with their known counts and request counts, shared by the model's own tests and the
// engine's: each row is checked against both, so the two are tied to the same figures.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/language.h"
#include "core/line_counter.h"

namespace kelvane {

// The rule families a case holds for: one of the table's, or both.
enum class CaseFamily { Both, CFamily, Basic };

// One input with the figures that a full count of it must give. The figures cover the way of
// reading as well as the result, so a change in buffer growth or in stepping back shows up even
// where the line counts stay the same.
struct ReaderCase {
    // The constructor is not explicit, because the table writes its rows as plain braced lists.
    // The defaults suit a short file that reads without failure; a row that sets a status must
    // also write the ticks before it, even when they are 0.
    ReaderCase(std::string name, std::string bytes, CaseFamily family, LineCounts expected,
               std::int64_t requests, std::int64_t ticks = 0, CountStatus status = CountStatus::Ok,
               std::optional<std::size_t> errorAt = std::nullopt)
        : m_strName(std::move(name)),
          m_strBytes(std::move(bytes)),
          m_family(family),
          m_expected(expected),
          m_nRequests(requests),
          m_nTicks(ticks),
          m_status(status),
          m_errorAt(errorAt) {}

    std::string m_strName;  // a test name: letters, digits and underscores
    // The raw file content, marks and CRs included. It may hold NUL bytes, so its length counts
    // and it must not be passed on as a C string.
    std::string m_strBytes;
    // Selects the languages the case is run in, through LanguagesOf; the expected figures must
    // hold for each of them.
    CaseFamily m_family;
    // Code, comment and blank lines, in that order. A last accepted line that ends with an LF adds
    // one blank for the empty line behind it: "int a;\n" gives {1, 0, 1}, without the LF {1, 0,
    // 0}, and a single "\n" gives {0, 0, 2}.
    LineCounts m_expected;
    // Counts each read request: rereads with a larger buffer, rereads behind a closed block, and
    // the last one that finds the end or fails. For 300 characters and an LF it is 3: the first
    // request fills its 255 bytes without an LF, the second takes the whole line in a buffer of
    // 512, the third meets the end.
    std::int64_t m_nRequests;
    // One tick for each full 100 requests, not lines: 99 short lines and the request that finds
    // the end make 100 and give 1, while 98 lines make 99 and give 0.
    std::int64_t m_nTicks;
    // A read error does not clear the counts, so a row with ReadError still expects the lines
    // accepted before it.
    CountStatus m_status;
    // Unset and 0 differ: with 0 even an empty file fails, since finding its end is a read at
    // offset 0. A set value need not lead to ReadError either: in "a\n\x1A" "b" with 3, the Ctrl-Z
    // at offset 2 ends the text before the failing byte is needed.
    std::optional<std::size_t> m_errorAt;  // the file fails after this many bytes
};

// Joins `times` copies of piece; 0 gives an empty string. The view keeps its length, so a NUL can
// be repeated when it comes from a std::string as "\0"s; the bare literal "\0" would become an
// empty view and repeat nothing.
inline std::string Repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// The same for UTF-16 code units; the literal's u prefix picks this overload. `times` counts
// pieces, not units, so 127 copies of a surrogate pair are 254 units and become 508 bytes of
// UTF-8.
inline std::u16string Repeat(std::u16string_view piece, std::size_t times) {
    std::u16string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// Three bytes without a NUL among them, so the view built from the literal has its full length of
// 3.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A UTF-16 file: its byte-order mark, then `units` in that byte order.
inline std::string Utf16(std::u16string_view units, bool bigEndian = false) {
    // Neither mark contains a zero byte, so building the string from a C literal loses nothing.
    // The zero bytes of the units come later, one char at a time.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Units are written as they are, with no check for pairs, so that the rows with lone or
    // reversed surrogates can be built at all.
    for (char16_t unit : units) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        // The letter a is 0x0061: little-endian writes 61 00, big-endian 00 61. The order must
        // match the mark above, or the bytes would decode to other characters.
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

// The list is built on the first call and lives until the program ends; later calls return the
// same object, so references and indexes into it stay valid. As the function is inline, the test
// sources that include this header share one list.
inline const std::vector<ReaderCase>& ReaderCases() {
    using namespace std::string_literals;
    using namespace std::string_view_literals;
    using F = CaseFamily;
    // A std::string, because the rows join it to literals with +, which needs a string on one
    // side.
    const std::string bom(kUtf8Bom);
    // Used in both byte orders, which must give the same figures: two comment lines, one code
    // line, one empty line and the blank behind the last LF make {1, 2, 2}, with four line
    // requests and one for the end.
    const std::u16string_view cFile = u"/* a\r\n b */\r\nint a;\r\n\r\n";
    static const std::vector<ReaderCase> kCases = {
        // The reader and its text mode, for both rule families.
        {"EmptyFile", ""s, F::Both, {0, 0, 0}, 1},
        {"OneLineWithLf", "int a;\n"s, F::Both, {1, 0, 1}, 2},
        {"OneLineWithoutLf", "int a;"s, F::Both, {1, 0, 0}, 2},
        {"SingleLf", "\n"s, F::Both, {0, 0, 2}, 2},
        {"CrLfLineEnds", "a\r\n\r\n"s, F::Both, {1, 0, 2}, 3},
        {"LfLineEnds", "a\n\n"s, F::Both, {1, 0, 2}, 3},
        {"LoneCrIsOrdinary", "\r\r\n"s, F::Both, {1, 0, 1}, 2},
        {"FormFeedIsNotBlank", "\x0C\n"s, F::Both, {1, 0, 1}, 2},
        {"CtrlZEndsText",
         "a\n\x1A"
         "b\n"s,
         F::Both,
         {1, 0, 1},
         2},
        {"CtrlZFirst",
         "\x1A"
         "abc\n"s,
         F::Both,
         {0, 0, 0},
         1},
        {"Line254Fits", Repeat("x", 254) + "\n", F::Both, {1, 0, 1}, 2},
        {"Line255ReadTwice", Repeat("x", 255) + "\n", F::Both, {1, 0, 1}, 3},
        {"Line300ReadTwice", Repeat("x", 300) + "\n", F::Both, {1, 0, 1}, 3},
        {"BufferStaysGrown", Repeat(Repeat("x", 300) + "\n", 2), F::Both, {2, 0, 1}, 4},
        {"Line511ReadThrice", Repeat("x", 511) + "\n", F::Both, {1, 0, 1}, 4},
        {"LastLineOfLimitBytesReadAgain", Repeat("x", 255), F::Both, {1, 0, 0}, 3},
        {"Lines99OneTick", Repeat("a\n", 99), F::Both, {99, 0, 1}, 100, 1},
        {"Lines98NoTick", Repeat("a\n", 98), F::Both, {98, 0, 1}, 99, 0},
        {"Lines199TwoTicks", Repeat("a\n", 199), F::Both, {199, 0, 1}, 200, 2},
        // The text of a line stops at its first NUL; the request still took the whole line.
        {"NulCutsLine", "a\0b\n"s, F::Both, {1, 0, 0}, 2},
        {"NulCutsLineThenMore", "a\0b\nc\n"s, F::Both, {2, 0, 1}, 3},
        {"LeadingNulIsEmptyLine", "\0abc\n"s, F::Both, {0, 0, 1}, 2},
        {"NulInLongLineSplitsIt",
         Repeat("x", 10) + "\0"s + Repeat("x", 289) + "\n",
         F::Both,
         {2, 0, 1},
         3},
        {"NulOnlyFile", Repeat("\0"s, 300), F::Both, {0, 0, 2}, 3},
        // Read errors: the request that needs the failing byte fails; earlier lines stay.
        {"ErrorAtStart", "a\n"s, F::Both, {0, 0, 0}, 1, 0, CountStatus::ReadError, 0},
        {"ErrorOnSecondLine", "a\nb\n"s, F::Both, {1, 0, 1}, 2, 0, CountStatus::ReadError, 2},
        {"ErrorInsteadOfEnd", "a\nb\n"s, F::Both, {2, 0, 1}, 3, 0, CountStatus::ReadError, 4},
        {"ErrorInsteadOfEndNoLf", "ab"s, F::Both, {0, 0, 0}, 1, 0, CountStatus::ReadError, 2},
        {"ErrorBeforeCrLfLf", "a\r\n"s, F::Both, {0, 0, 0}, 1, 0, CountStatus::ReadError, 2},
        {"ErrorBehindLoneCr", "a\rb\n"s, F::Both, {0, 0, 0}, 1, 0, CountStatus::ReadError, 2},
        {"ErrorAfterCtrlZ",
         "a\n\x1A"
         "b"s,
         F::Both,
         {1, 0, 1},
         2,
         0,
         CountStatus::Ok,
         3},
        {"ErrorInRereadOfLongLine",
         Repeat("x", 300) + "\n",
         F::Both,
         {0, 0, 0},
         2,
         0,
         CountStatus::ReadError,
         280},
        {"ErrorOnEmptyFile", ""s, F::Both, {0, 0, 0}, 1, 0, CountStatus::ReadError, 0},
        // A request that stops at the limit needs no byte behind it, so a line cut by a NUL
        // is accepted before the error; unless its last byte is a CR, whose fate the next
        // byte decides.
        {"ErrorBehindNulLineAtLimit",
         "x\0"s + Repeat("x", 253),
         F::Both,
         {1, 0, 0},
         2,
         0,
         CountStatus::ReadError,
         255},
        {"ErrorBehindLeadingNulLineAtLimit",
         "\0"s + Repeat("x", 254),
         F::Both,
         {0, 0, 1},
         2,
         0,
         CountStatus::ReadError,
         255},
        {"CrAtLimitOfNulLine", "x\0"s + Repeat("x", 252) + "\r", F::Both, {1, 0, 0}, 2},
        {"ErrorDecidesCrAtLimit",
         "x\0"s + Repeat("x", 252) + "\r",
         F::Both,
         {0, 0, 0},
         1,
         0,
         CountStatus::ReadError,
         255},

        // A UTF-8 byte-order mark at the start is no part of the first line; anywhere else
        // it is text.
        {"Utf8BomBeforeBlockComment", bom + "/* c */\n", F::CFamily, {0, 1, 1}, 2},
        {"Utf8BomBeforeLineComment", bom + "// c\nint a;\n", F::CFamily, {1, 1, 1}, 3},
        {"Utf8BomBeforeLicenceHeader",
         bom + "/*\n * Copyright (c) 2024 Example\n *\n * Permission is hereby granted\n"
               " * to any person obtaining a copy\n * of this software.\n */\n\n"
               "#include <stdio.h>\n\nint main(void)\n{\n    // greet\n"
               "    printf(\"hi\\n\");\n    return 0;\n}\n",
         F::CFamily,
         {6, 8, 3},
         17},
        {"Utf8BomBeforeApostrophe", bom + "' c\nx = 1\n", F::Basic, {1, 1, 1}, 3},
        {"Utf8BomBeforeRem", bom + "rem x\r\n", F::Basic, {0, 1, 1}, 2},
        {"Utf8BomOnly", bom, F::Both, {0, 0, 0}, 1},
        {"Utf8BomThenLf", bom + "\n", F::Both, {0, 0, 2}, 2},
        {"Utf8BomThenCtrlZ",
         bom + "\x1A"
               "a\n",
         F::Both,
         {0, 0, 0},
         1},
        {"Utf8BomTakesNoRoomInLine", bom + Repeat("x", 254) + "\n", F::Both, {1, 0, 1}, 2},
        {"Utf8BomInTheMiddle", "a\n" + bom + "// c\n" + bom, F::Both, {3, 0, 0}, 4},
        {"Utf8BomTwice", bom + bom + "' c\n", F::Both, {1, 0, 1}, 2},
        {"PartOfUtf8Bom",
         "\xEF\xBB"
         "' c\n"s,
         F::Both,
         {1, 0, 1},
         2},
        {"PartOfUtf8BomOnly", "\xEF\xBB"s, F::Both, {1, 0, 0}, 2},
        {"EightBytesWithoutMark", "int a;\r\n"s, F::Both, {1, 0, 1}, 2},
        {"ErrorInUtf8Bom", bom + "a\n", F::Both, {0, 0, 0}, 1, 0, CountStatus::ReadError, 2},
        {"ErrorBehindUtf8Bom", bom + "a\n", F::Both, {0, 0, 0}, 1, 0, CountStatus::ReadError, 3},
        // A file that starts with a UTF-16 mark counts as its UTF-8 form would: CR LF, a lone
        // CR, Ctrl-Z and NUL are characters, and the buffer limits hold for the UTF-8 bytes.
        {"Utf16LeCFile", Utf16(cFile), F::CFamily, {1, 2, 2}, 5},
        {"Utf16BeCFile", Utf16(cFile, true), F::CFamily, {1, 2, 2}, 5},
        {"Utf16LeBasicFile", Utf16(u"' c\r\nrem x\r\nx = 1\r\n"), F::Basic, {1, 2, 1}, 4},
        {"Utf16BeBasicFile", Utf16(u"' c\r\nrem x\r\nx = 1\r\n", true), F::Basic, {1, 2, 1}, 4},
        {"Utf16MarkOnly", "\xFF\xFE"s, F::Both, {0, 0, 0}, 1},
        {"Utf16BeMarkOnly", "\xFE\xFF"s, F::Both, {0, 0, 0}, 1},
        {"Utf16LoneCrIsOrdinary", Utf16(u"\r\r\n"), F::Both, {1, 0, 1}, 2},
        {"Utf16CtrlZEndsText",
         Utf16(u"a\n\x1A"
               u"b\n"),
         F::Both,
         {1, 0, 1},
         2},
        {"Utf16BeCtrlZEndsText",
         Utf16(u"a\n\x1A"
               u"b\n",
               true),
         F::Both,
         {1, 0, 1},
         2},
        {"Utf16NulCutsLine", Utf16(u"a\0b\nc\n"sv), F::Both, {2, 0, 1}, 3},
        {"Utf16Line254Fits", Utf16(Repeat(u"x", 254) + u"\r\n"), F::Both, {1, 0, 1}, 2},
        // 85 three-byte characters and the LF need a limit of 256; 127 pairs, four bytes
        // each, one of 509.
        {"Utf16ThreeByteCharacters", Utf16(Repeat(u"\x4E2D", 85) + u"\n"), F::Both, {1, 0, 1}, 3},
        {"Utf16SurrogatePairs", Utf16(Repeat(u"\xD83D\xDE00", 127) + u"\n"), F::Both, {1, 0, 1}, 3},
        {"Utf16MarkAgainIsText", Utf16(u"\xFEFF// c\n"), F::CFamily, {1, 0, 1}, 2},
        {"Utf16OddLength", Utf16(u"a\n") + "x", F::Both, {2, 0, 0}, 3},
        {"Utf16OddByteOnly",
         "\xFF\xFE"
         "x"s,
         F::Both,
         {1, 0, 0},
         2},
        {"Utf16LoneHighSurrogate", Utf16(u"\xD800\n"), F::Both, {1, 0, 1}, 2},
        {"Utf16HighSurrogateLast", Utf16(u"\n\xD800"), F::Both, {1, 0, 1}, 3},
        {"Utf16HighSurrogateThenOddByte", Utf16(u"\n\xD800") + "x", F::Both, {1, 0, 1}, 3},
        {"Utf16LoneLowSurrogate", Utf16(u"\xDC00// c\n"), F::CFamily, {1, 0, 1}, 2},
        {"Utf16ReversedPair", Utf16(u"\xDE00\xD83D\n"), F::Both, {1, 0, 1}, 2},
        {"Utf16ManyBlocks",
         Utf16(Repeat(u"// comment line\r\n", 5000)),
         F::CFamily,
         {0, 5000, 1},
         5001,
         50},
        {"ErrorInUtf16Mark",
         "\xFF\xFE"
         "a\0\n\0"s,
         F::Both,
         {0, 0, 0},
         1,
         0,
         CountStatus::ReadError,
         1},
        {"ErrorInUtf16Unit", Utf16(u"a\nb\n"), F::Both, {0, 0, 0}, 1, 0, CountStatus::ReadError, 5},
        {"ErrorOnSecondUtf16Line",
         Utf16(u"a\nb\n"),
         F::Both,
         {1, 0, 1},
         2,
         0,
         CountStatus::ReadError,
         6},
        {"ErrorInsteadOfUtf16End",
         Utf16(u"a\nb\n"),
         F::Both,
         {2, 0, 1},
         3,
         0,
         CountStatus::ReadError,
         10},
        // Whether a last high surrogate has a partner only the end tells.
        {"ErrorBehindUtf16HighSurrogate",
         Utf16(u"a\n\xD800"),
         F::Both,
         {1, 0, 1},
         2,
         0,
         CountStatus::ReadError,
         8},

        // The C-family rule.
        {"LineComment", "// c\nint a;\n"s, F::CFamily, {1, 1, 1}, 3},
        {"BlockWithEmptyLine", "/* a\n b\n\n */\nx;\n"s, F::CFamily, {1, 4, 1}, 6},
        {"BlockThenCode", "/* a */ x = 1;\n"s, F::CFamily, {1, 0, 1}, 3},
        {"BlockAlone", "/* a */\n"s, F::CFamily, {0, 1, 1}, 2},
        {"BlockThenBlanks", "/* a */ \t \n"s, F::CFamily, {0, 1, 1}, 2},
        {"BlockThenLineComment", "/* a */ // b\n"s, F::CFamily, {0, 1, 1}, 3},
        {"BlockThenLineCommentTight", "/* a */// b\n"s, F::CFamily, {0, 1, 1}, 3},
        {"BlockThenLineCommentCrLf", "/* a */ // b\r\n"s, F::CFamily, {0, 1, 1}, 3},
        {"BlockThenLineCommentTightCrLf", "/* a */// b\r\n"s, F::CFamily, {0, 1, 1}, 3},
        {"BlockThenCodeCrLf", "/* a */x\r\n"s, F::CFamily, {1, 0, 1}, 3},
        {"BlockThenNewBlock", "/* a */ /* b\nc\n*/\n"s, F::CFamily, {0, 3, 1}, 5},
        {"BlockAfterCodeOpensNothing", "x = 1; /* a\n b */\n"s, F::CFamily, {2, 0, 1}, 3},
        {"ClosedBlockAfterCode", "x = 1; /* a */\n"s, F::CFamily, {1, 0, 1}, 2},
        {"IndentedLineComment", "  // x */\n"s, F::CFamily, {0, 1, 1}, 2},
        {"LineCommentInsideBlockCloses", "/*\n// c */ y;\n"s, F::CFamily, {1, 1, 1}, 4},
        {"SlashStarSlashOpens", "/*/\nx\n*/\n"s, F::CFamily, {0, 3, 1}, 4},
        {"LineCommentInsideOpening", "/*// x */\n"s, F::CFamily, {0, 1, 1}, 2},
        {"SlashStarSlashClosesOpenBlock", "/* a\n/*/\nx\n"s, F::CFamily, {1, 2, 1}, 4},
        {"EmptyBlock", "/**/\n"s, F::CFamily, {0, 1, 1}, 2},
        {"BlocksDoNotNest", "/* a /* b */ c */\n"s, F::CFamily, {1, 0, 1}, 3},
        {"StrayCloseAfterBlock", "/* a */ */\n"s, F::CFamily, {1, 0, 1}, 3},
        {"StrayCloseIsCode", "*/\n"s, F::CFamily, {1, 0, 1}, 2},
        {"UnclosedBlockThenFinalBlank", "/* a\n"s, F::CFamily, {0, 1, 1}, 2},
        {"CloseThenCodeWithoutLf", "/* a\n*/x"s, F::CFamily, {1, 1, 0}, 4},
        {"LoneSlash", "/\n"s, F::CFamily, {1, 0, 1}, 2},
        {"OpeningOnly", "/*"s, F::CFamily, {0, 1, 0}, 2},
        // The line cut by the NUL was accepted without an LF before its rest failed.
        {"ErrorAfterStepBackInNulLine",
         "\n/**/x\0"s + Repeat("x", 249),
         F::CFamily,
         {0, 0, 1},
         3,
         0,
         CountStatus::ReadError,
         256},
        {"NulLineInsideBlock", "/*\n\0x\n"s, F::CFamily, {0, 2, 0}, 3},
        {"RestAfterCloseUsesGrownBuffer",
         "/*" + Repeat(" ", 300) + "*/x\n",
         F::CFamily,
         {1, 0, 1},
         4},
        {"CloseMarkAcrossLimit", "/*" + Repeat(" ", 252) + "*/ x\n", F::CFamily, {1, 0, 1}, 4},

        // The Basic rule.
        {"BasicMixedLines",
         "' c\nrem x\nREM\nRem\tx\nremark\nx = 1\n  \n"s,
         F::Basic,
         {2, 4, 2},
         8},
        {"RemWithoutLf", "rem"s, F::Basic, {0, 1, 0}, 2},
        {"RemLastLineWithoutLf", "x\nRem"s, F::Basic, {1, 1, 0}, 3},
        {"RemLf", "rem\n"s, F::Basic, {0, 1, 1}, 2},
        {"RemTab", "rem\t\n"s, F::Basic, {0, 1, 1}, 2},
        {"IndentedRem", "   rem\n"s, F::Basic, {0, 1, 1}, 2},
        {"RemCrLf", "rEm\r\n"s, F::Basic, {0, 1, 1}, 2},
        {"RemLoneCr", "rem\rx\n"s, F::Basic, {1, 0, 1}, 2},
        {"RemColon", "rem:\n"s, F::Basic, {1, 0, 1}, 2},
        {"RemAfterLineNumber", "10 REM x\n"s, F::Basic, {1, 0, 1}, 2},
        {"Re", "re\n"s, F::Basic, {1, 0, 1}, 2},
        {"R", "r\n"s, F::Basic, {1, 0, 1}, 2},
        {"ApostropheOnly", "'"s, F::Basic, {0, 1, 0}, 2},
        {"TabApostrophe", "\t' c\n"s, F::Basic, {0, 1, 1}, 2},
        {"ApostropheAfterCode", "x = 1 ' c\n"s, F::Basic, {1, 0, 1}, 2},
        {"CMarksAreCode", "/*\nx\n*/\n"s, F::Basic, {3, 0, 1}, 4},
        {"RemBeforeNul", "rem\0x\n"s, F::Basic, {0, 1, 0}, 2},
        {"NulLineIsBlank", "/*\n\0x\n"s, F::Basic, {1, 0, 1}, 3},
    };
    return kCases;
}

// One case counted in one of the languages it holds for.
struct CaseRow {
    std::size_t m_nCase = 0;  // index into ReaderCases()
    // A default-made row is the first case in Cpp; CaseRows sets both members.
    Language m_language = Language::Cpp;
};

// Gives a short word that can stand in a test name, so it may hold only letters, digits and
// underscores.
inline std::string LanguageTag(Language language) {
    switch (language) {
        case Language::Cpp:
            return "Cpp";
        case Language::Java:
            return "Java";
        case Language::Basic:
            return "Basic";
    }
    // Reached for a language without a case above, so that a new table row still gets a name of
    // its own: a value of 7 would give "Language7".
    return "Language" + std::to_string(static_cast<int>(language));
}

// The language tag keeps the rows of one case apart, as in "LoneSlash_Cpp". The index is not
// checked, so m_nCase must be below the size of ReaderCases().
inline std::string CaseRowName(const CaseRow& row) {
    return ReaderCases()[row.m_nCase].m_strName + "_" + LanguageTag(row.m_language);
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CaseRow. Without it a failing row would be printed as its raw bytes.
inline void PrintTo(const CaseRow& row, std::ostream* os) {
    *os << CaseRowName(row);
}

// The languages a case holds for: rows read with the seed's own rules (the generic rule's
// rows have their fixtures and differential tests).
inline std::vector<Language> LanguagesOf(CaseFamily family) {
    // Filled in the table's order. If no table row has a fitting family it stays empty, and the
    // case then gives no rows.
    std::vector<Language> languages;
    for (const LanguageRow& row : LanguageTable()) {
        // For a generic row both flags are false, so no branch of the test below can take it.
        const bool cFamily = row.m_family == RuleFamily::CFamily;
        const bool basic = row.m_family == RuleFamily::Basic;
        // Both means either of the two families here and not every row of the table, which is why
        // it asks for the flags as well.
        if ((family == CaseFamily::Both && (cFamily || basic)) ||
            (family == CaseFamily::CFamily && cFamily) || (family == CaseFamily::Basic && basic)) {
            languages.push_back(row.m_language);
        }
    }
    return languages;
}

// The rows of one case stand together, in the order of ReaderCases() and within it of the language
// table. A case with two fitting languages gives two rows with the same index.
inline std::vector<CaseRow> CaseRows() {
    std::vector<CaseRow> rows;
    for (std::size_t i = 0; i < ReaderCases().size(); ++i) {
        for (Language language : LanguagesOf(ReaderCases()[i].m_family)) {
            // Stores the index instead of a copy of the case, which keeps a row small even where
            // the file has thousands of lines.
            rows.push_back({i, language});
        }
    }
    return rows;
}

}  // namespace kelvane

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

struct ReaderCase {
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
    std::string m_strBytes;
    CaseFamily m_family;
    LineCounts m_expected;
    std::int64_t m_nRequests;
    std::int64_t m_nTicks;
    CountStatus m_status;
    std::optional<std::size_t> m_errorAt;  // the file fails after this many bytes
};

inline std::string Repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

inline const std::vector<ReaderCase>& ReaderCases() {
    using namespace std::string_literals;
    using F = CaseFamily;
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
    Language m_language = Language::Cpp;
};

inline std::string LanguageTag(Language language) {
    switch (language) {
        case Language::Cpp:
            return "Cpp";
        case Language::Java:
            return "Java";
        case Language::Basic:
            return "Basic";
    }
    return "Language" + std::to_string(static_cast<int>(language));
}

inline std::string CaseRowName(const CaseRow& row) {
    return ReaderCases()[row.m_nCase].m_strName + "_" + LanguageTag(row.m_language);
}

inline void PrintTo(const CaseRow& row, std::ostream* os) {
    *os << CaseRowName(row);
}

// The languages a case holds for.
inline std::vector<Language> LanguagesOf(CaseFamily family) {
    std::vector<Language> languages;
    for (const LanguageRow& row : LanguageTable()) {
        if (family == CaseFamily::Both ||
            (family == CaseFamily::CFamily) == (row.m_family == RuleFamily::CFamily)) {
            languages.push_back(row.m_language);
        }
    }
    return languages;
}

inline std::vector<CaseRow> CaseRows() {
    std::vector<CaseRow> rows;
    for (std::size_t i = 0; i < ReaderCases().size(); ++i) {
        for (Language language : LanguagesOf(ReaderCases()[i].m_family)) {
            rows.push_back({i, language});
        }
    }
    return rows;
}

}  // namespace kelvane

/*
 * Checks the bulk line counters, which judge many lines in one call, against fixed answers and
 * against the one-line rule they must agree with. Each test runs every form from AllForms over the
 * same text, so the portable and the vector forms are held to one result. Texts go through Padded
 * first, because a form may read past the text's end. In the random test JudgedOneByOne gives the
 * expected BulkRun and SameRun compares it field by field.
 */
#include "core/bulk_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/line_counter_ledger.h"
#include "core/line_rules.h"
#include "core/text_scan.h"

namespace kelvane {
namespace {

using namespace std::string_view_literals;

struct Form {
    const char* m_szName;
    BulkForm m_count;
};

std::vector<Form> AllForms() {
    std::vector<Form> forms = {{"portable", CountBulkLinesPortable}, {"chosen", CountBulkLines}};
    // Each form a machine runs, whichever the chosen one is.
    if (const BulkForm sse2 = BulkLinesSse2()) {
        forms.push_back({"sse2", sse2});
    }
    if (const BulkForm avx2 = BulkLinesAvx2()) {
        forms.push_back({"avx2", avx2});
    }
    return forms;
}

// What the reader's line loop makes of the lines of text from `at` up to `stop`, one line at
// a time with the rule's whole-line form.
BulkRun JudgedOneByOne(std::string_view text, std::size_t at, std::size_t stop, std::int64_t limit,
                       bool block) {
    BulkRun run;
    run.m_nLimit = limit;
    CFamilyLineRule::FileState state{block};
    const PaddedScan scan{text.data()};
    while (at < stop) {
        const std::size_t lf = text.find('\n', at);
        // A CR right before the LF belongs to the line's end; any other CR stays in the body. The
        // test lf > at keeps an empty line from looking at the byte before its start.
        const std::size_t bodyEnd = lf > at && text[lf - 1] == '\r' ? lf - 1 : lf;
        // A line needs its body plus one: 254 characters need 255 and fit the first limit, 255
        // need 256 and cost one more request.
        run.m_nMoreRequests +=
            RequestLedger::GrowLimit(run.m_nLimit, static_cast<std::int64_t>(bodyEnd - at) + 1);
        const LineKind kind =
            CFamilyLineRule::Judge(text.data(), at, bodyEnd, scan, state, run.m_nMoreRequests);
        ++run.m_nLines;
        run.m_nComment += kind == LineKind::Comment ? 1 : 0;
        run.m_nBlank += kind == LineKind::Blank ? 1 : 0;
        at = lf + 1;
    }
    // With no line to judge this is still the starting position, as it must be for a form that
    // stops at once.
    run.m_nEnd = at;
    run.m_bBlock = state.m_bBlock;
    return run;
}

// The text with what may follow it in a window: padding that a form may read and that must
// change no answer, so it holds marks and LFs.
std::string Padded(std::string_view text) {
    std::string padded(text);
    // The padding is a lower bound: whole pieces are added, so the last one may go past it.
    while (padded.size() < text.size() + kWordBits + kScanPadding) {
        padded += "/*/\n//";
    }
    return padded;
}

testing::AssertionResult SameRun(const BulkRun& got, const BulkRun& expected) {
    // The limit and the block flag matter as much as the counts, since they are what a following
    // run has to start from.
    if (got.m_nLines == expected.m_nLines && got.m_nComment == expected.m_nComment &&
        got.m_nBlank == expected.m_nBlank && got.m_nEnd == expected.m_nEnd &&
        got.m_nLimit == expected.m_nLimit && got.m_nMoreRequests == expected.m_nMoreRequests &&
        got.m_bBlock == expected.m_bBlock) {
        return testing::AssertionSuccess();
    }
    const auto show = [](const BulkRun& run) {
        return std::to_string(run.m_nLines) + " lines, " + std::to_string(run.m_nComment) +
               " comment, " + std::to_string(run.m_nBlank) + " blank, end " +
               std::to_string(run.m_nEnd) + ", limit " + std::to_string(run.m_nLimit) + ", +" +
               std::to_string(run.m_nMoreRequests) + " requests, block " +
               std::to_string(run.m_bBlock);
    };
    return testing::AssertionFailure()
           << "\n  got:      " << show(got) << "\n  expected: " << show(expected);
}

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

TEST(BulkLinesTest, KnownTexts) {
    const std::string longCode = std::string(254, 'x') + "\n";    // needs 255: fits
    const std::string longerCode = std::string(255, 'x') + "\n";  // needs 256: one re-read
    const std::string longCrLf = std::string(254, 'x') + "\r\n";  // the CR needs nothing
    const std::string blankRun = std::string(130, ' ') + "\t\n";  // blanks across words
    const struct {
        std::string m_strText;
        bool m_bBlock;  // at the start
        std::size_t m_nCode, m_nComment, m_nBlank;
        // Requests beyond the first limit. Text after a closed block comment costs one on its
        // line, whether code or another comment; trailing blanks cost none.
        std::int64_t m_nMoreRequests;
        bool m_bBlockAfter;
    } kCases[] = {
        {"a\n// b\n\n  \t\n", false, 1, 1, 2, 0, false},
        {"\r\n \r\n\r\r\n\ra\n", false, 2, 0, 2, 0, false},
        {"/\n/ /\n  /x\n*/\n", false, 4, 0, 0, 0, false},
        {"/* a */\n  /* b\nc\n\n */\nd\n", false, 1, 5, 0, 0, false},
        {"/**/\n/*/\nx\n*/ \n", false, 0, 4, 0, 0, false},
        {"x\n*/\ny\n", true, 1, 2, 0, 0, false},
        {"/* a */ b\n/* a */ // b\n", false, 1, 1, 0, 2, false},
        {"a */ b\n", true, 1, 0, 0, 1, false},
        {"  \t/* open\n", false, 0, 1, 0, 0, true},
        {"//*\n /*/ x\n", false, 0, 2, 0, 0, true},
        {longCode + longCrLf + longerCode + "y\n", false, 4, 0, 0, 1, false},
        {blankRun + "\t" + blankRun + " //" + blankRun, false, 0, 1, 2, 0, false},
        {Repeat("/* c */\n", 20) + Repeat("  // d\n", 20), false, 0, 40, 0, 0, false},
        {std::string(61, ' ') + "  /*\n" + std::string(62, 'x') + "*/\n", false, 0, 2, 0, 0, false},
        {std::string(63, 'x') + "\n" + std::string(62, ' ') + "/*\n*/\n", false, 1, 2, 0, 0, false},
        {std::string(63, ' ') + "//\n" + std::string(63, '\t') + "/x\n", false, 1, 1, 0, 0, false},
        {"/* a */\r\n/* b */ \t\n/* c */ x\n", false, 1, 2, 0, 1, false},
        {"/* a */ /* b */\n/* a */ b /* c */\n", false, 1, 1, 0, 2, false},
        {"/* a */\n/* b\n */\n/* c */\n/*/ d */\nx\n", false, 1, 5, 0, 0, false},
        {std::string(57, ' ') + "/* a */\n/* b */\n", false, 0, 2, 0, 0, false},
        {std::string(58, ' ') + "/* a */\n/* b */\n", false, 0, 2, 0, 0, false},
        {std::string(55, ' ') + "/* a */  \n/* b */x\n", false, 1, 1, 0, 1, false},
        {std::string(60, ' ') + "/* a */\n", false, 0, 1, 0, 0, false},
    };
    for (const Form& form : AllForms()) {
        for (const auto& row : kCases) {
            SCOPED_TRACE(std::string(form.m_szName) + ": \"" + row.m_strText + "\"");
            const std::string text = Padded(row.m_strText);
            // `end` is the size of the bare text and `readable` that of the padded one, so marks
            // in the padding may be read but must not be counted.
            const BulkRun run = form.m_count(text.data(), 0, row.m_strText.size(), text.size(),
                                             RequestLedger::kFirstLimit, row.m_bBlock);
            EXPECT_EQ(run.m_nEnd, row.m_strText.size());
            EXPECT_EQ(run.m_nLines - run.m_nComment - run.m_nBlank, row.m_nCode);
            EXPECT_EQ(run.m_nComment, row.m_nComment);
            EXPECT_EQ(run.m_nBlank, row.m_nBlank);
            EXPECT_EQ(run.m_nMoreRequests, row.m_nMoreRequests);
            EXPECT_EQ(run.m_bBlock, row.m_bBlockAfter);
        }
    }
}

// A run stops before the first line with no LF before `end`, and never reads at or past
// `readable`: it ends before the first word whose next byte lies there.
TEST(BulkLinesTest, StopsAtALineStart) {
    const std::string text = Padded(Repeat("ab\n", 100));
    const struct {
        // Words count from the start of the text, not from m_nAt. Readable 193 admits the word
        // ending at 192, as byte 192 can still be read, and a line ends there; readable 192 admits
        // only words up to 128, and the last line end by then is 126. From 3 with readable 128
        // only the first word counts, so the run stops at 63. An end before the start gives no
        // lines.
        std::size_t m_nAt, m_nEnd, m_nReadable, m_nStop;
    } kCases[] = {
        {0, 300, 400, 300}, {0, 299, 400, 297}, {0, 300, 193, 192}, {0, 300, 192, 126},
        {3, 300, 128, 63},  {3, 2, 400, 3},     {60, 64, 129, 63},
    };
    for (const Form& form : AllForms()) {
        for (const auto& row : kCases) {
            SCOPED_TRACE(std::string(form.m_szName) + " from " + std::to_string(row.m_nAt) +
                         " to " + std::to_string(row.m_nEnd) + ", readable " +
                         std::to_string(row.m_nReadable));
            const BulkRun run = form.m_count(text.data(), row.m_nAt, row.m_nEnd, row.m_nReadable,
                                             RequestLedger::kFirstLimit, false);
            EXPECT_EQ(run.m_nEnd, row.m_nStop);
            // Each line, "ab\n", is three bytes long.
            EXPECT_EQ(run.m_nLines, (row.m_nStop - row.m_nAt) / 3);
        }
    }
}

// Random texts made of what the masks look at, with pieces put right at the edges of words,
// against the rule one line at a time.
TEST(BulkLinesTest, RandomTextsAnswerAsTheRuleOneByOne) {
    static constexpr std::string_view kPieces[] = {
        "/*", "*/", "//", "/", "*",  " ",    "\t", "  \t ", "\r",  "\r\n",
        "\n", "\n", "\n", "x", "ab", "\x0C", "\v", "**/",   "/*/", "\n\n"};
    std::mt19937_64 rng(20251225);
    // Gives 0 to n - 1; n must not be 0, or n - 1 would wrap to the largest value.
    const auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    const std::vector<Form> forms = AllForms();
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        const std::size_t size = 1 + below(700);
        while (text.size() < size) {
            if (below(10) == 0) {
                // Up to a word's last bytes, so that the next piece begins there.
                const std::size_t to = (text.size() / kWordBits + 1) * kWordBits - 1 - below(3);
                // Fills up to one of a word's last three bytes. With 70 bytes so far and below(3)
                // giving 1, `to` is 2 * 64 - 2 = 126 and 56 are added; a text already past `to`
                // gets none.
                text.append(to > text.size() ? to - text.size() : 0, below(2) == 0 ? ' ' : 'x');
            } else if (below(40) == 0) {
                // 250 to 259 characters, on both sides of the length at which a line outgrows the
                // first limit.
                text.append(250 + below(10), below(2) == 0 ? '\t' : 'y');
            }
            text += kPieces[below(std::size(kPieces))];
        }
        const std::string padded = Padded(text);
        std::size_t at = 0;
        if (const std::size_t lf = text.find('\n', below(text.size()));
            below(2) == 0 && lf != std::string::npos) {
            // A run must begin at a line start, so the position after an LF is used; it may be the
            // very end of the text.
            at = lf + 1;
        }
        // Cuts off up to three bytes, which can leave the last line without its LF. The min keeps
        // the subtraction from wrapping on a very short text, and the max keeps `end` from falling
        // before `at`.
        const std::size_t end = std::max(at, text.size() - std::min(below(4), text.size()));
        const bool block = below(3) == 0;
        const std::int64_t limit =
            below(4) == 0 ? RequestLedger::kFirstLimit + 256 : RequestLedger::kFirstLimit;
        for (const Form& form : forms) {
            SCOPED_TRACE(std::string(form.m_szName) + ", case " + std::to_string(n) + " from " +
                         std::to_string(at) + " to " + std::to_string(end) + ": \"" + text + "\"");
            const BulkRun run = form.m_count(padded.data(), at, end, padded.size(), limit, block);
            // Every line with its LF before `end`, and no other.
            const std::size_t lastLf = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
            // With no LF between `at` and `end` no line is complete and the run stays at `at`. The
            // search starts at end - 1, since an LF at `end` itself does not count.
            const std::size_t stop = lastLf == std::string::npos || lastLf < at ? at : lastLf + 1;
            ASSERT_TRUE(SameRun(run, JudgedOneByOne(padded, at, stop, limit, block)));
        }
    }
}

}  // namespace
}  // namespace kelvane

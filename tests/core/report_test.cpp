/*
 * Checks the figures and texts of a line-count report: sums and whole percentages over a list, the
 * five cells of a result row, the filling of %d places, and the summary labels. Entry makes
 * entries with chosen counts, and ListOf gathers them into the list that ComputeSummary takes.
 * Where expectations sit in a table, a new case is a new row and the comparison stays as it is.
 * Several counts lie past 32 bits, some at the int64 limits.
 */
#include "core/report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane {
namespace {

// An entry whose bytes live as long as the tests: those of a list that is never emptied.
FileEntry Entry(const std::string& name, std::int64_t code, std::int64_t comment,
                std::int64_t blank) {
    // Static, because the entry is returned as a copy: a local list would take the name and path
    // bytes with it on return. Each call appends, so a name may be used again.
    static FileList keeper;
    FileEntry& entry = keeper.InsertAt(keeper.GetSize(), "/src/" + name, name);
    entry.m_counts = {code, comment, blank};
    return entry;
}

FileList ListOf(const std::vector<FileEntry>& entries) {
    FileList list;
    for (const FileEntry& entry : entries) {
        list.InsertAt(list.GetSize(), entry);
    }
    return list;
}

// Three counts in, then the figures expected. The blank percentage is what the two rounded shares
// leave of 100: 3/3/2 gives 37.5, so 38 twice, and 100 - 38 - 38 = 24. It can fall below zero:
// 1/7/0 gives 13 + 88 = 101, so -1. A total of zero gives 0 for all three, not 100 for blank.
struct SummaryRow {
    std::int64_t code, comment, blank;
    std::int64_t codePercent, commentPercent, blankPercent, total;
};

class SummaryTest : public testing::TestWithParam<SummaryRow> {};

// The row 29/171/0 also fixes the order of the arithmetic: in double, 29 / 200 * 100 lands just
// under 14.5 and rounds to 14, while 29 * 100 / 200 is exactly 14.5 and would round up to 15.
TEST_P(SummaryTest, OneEntry) {
    const SummaryRow& row = GetParam();
    const SummaryFigures figures =
        ComputeSummary(ListOf({Entry("a.c", row.code, row.comment, row.blank)}));
    EXPECT_EQ(figures.m_nCode, row.code);
    EXPECT_EQ(figures.m_nComment, row.comment);
    EXPECT_EQ(figures.m_nBlank, row.blank);
    EXPECT_EQ(figures.m_nTotal, row.total);
    EXPECT_EQ(figures.m_nCodePercent, row.codePercent);
    EXPECT_EQ(figures.m_nCommentPercent, row.commentPercent);
    EXPECT_EQ(figures.m_nBlankPercent, row.blankPercent);
}

// Each row's sums are also spread over three entries, one kind each, so that the sums are
// taken per kind and not per entry.
TEST_P(SummaryTest, SpreadOverEntries) {
    // Taken alone, each non-zero entry here is 100 % of one kind, so combining percentages entry
    // by entry could not give the expected shares.
    const SummaryRow& row = GetParam();
    const SummaryFigures figures =
        ComputeSummary(ListOf({Entry("a.c", row.code, 0, 0), Entry("b.c", 0, row.comment, 0),
                               Entry("c.c", 0, 0, row.blank)}));
    EXPECT_EQ(figures.m_nTotal, row.total);
    EXPECT_EQ(figures.m_nCodePercent, row.codePercent);
    EXPECT_EQ(figures.m_nCommentPercent, row.commentPercent);
    EXPECT_EQ(figures.m_nBlankPercent, row.blankPercent);
}

// code, comment, blank -> code %, comment %, blank %, total
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, SummaryTest,
    testing::Values(SummaryRow{0, 0, 0, 0, 0, 0, 0}, SummaryRow{30, 10, 10, 60, 20, 20, 50},
                    SummaryRow{120, 30, 25, 69, 17, 14, 175},
                    SummaryRow{3, 3, 2, 38, 38, 24, 8},  // remainder, not 25
                    SummaryRow{1, 1, 1, 33, 33, 34, 3}, SummaryRow{2, 1, 0, 67, 33, 0, 3},
                    SummaryRow{1, 7, 0, 13, 88, -1, 8},      // both halves up
                    SummaryRow{29, 171, 0, 14, 86, 0, 200},  // 14.4999...
                    SummaryRow{0, 0, 12, 0, 0, 100, 12}, SummaryRow{1, 0, 300, 0, 0, 100, 301},
                    SummaryRow{1, 0, 0, 100, 0, 0, 1},
                    // sums past 2^31 stay exact
                    SummaryRow{3'000'000'000, 1'000'000'000, 0, 75, 25, 0, 4'000'000'000},
                    SummaryRow{6'442'450'941, 0, 6'442'450'941, 50, 0, 50, 12'884'901'882}));

// Differs from the all-zero row in having no entry at all; neither may divide by the zero total. A
// plain TEST can share the suite name because the instantiated one carries the prefix
// WorkedExamples/.
TEST(SummaryTest, EmptyList) {
    const SummaryFigures figures = ComputeSummary(FileList{});
    EXPECT_EQ(figures.m_nTotal, 0);
    EXPECT_EQ(figures.m_nCodePercent, 0);
    EXPECT_EQ(figures.m_nCommentPercent, 0);
    EXPECT_EQ(figures.m_nBlankPercent, 0);
}

// Each count fits a signed 32-bit integer, but the sum of 5'000'000'000 exceeds even 2^32, so a
// narrow accumulator shows up here.
TEST(SummaryTest, SumsPast32BitsOverManyEntries) {
    std::vector<FileEntry> entries;
    for (const char* name : {"a.c", "b.c", "c.c", "d.c", "e.c"}) {
        entries.push_back(Entry(name, 1'000'000'000, 0, 0));
    }
    EXPECT_EQ(ComputeSummary(ListOf(entries)).m_nCode, 5'000'000'000);
}

// The second entry adds 1 to a code sum already at INT64_MAX, and the total gets still more; both
// must stop at the limit, as signed overflow is undefined.
TEST(SummaryTest, SaturatesInsteadOfOverflowing) {
    const std::int64_t max = INT64_MAX;
    const SummaryFigures figures =
        ComputeSummary(ListOf({Entry("a.c", max, 0, 0), Entry("b.c", 1, 1, 1)}));
    EXPECT_EQ(figures.m_nCode, max);
    EXPECT_EQ(figures.m_nTotal, max);
}

struct RowCase {
    const char* name;
    FileEntry entry;
    std::array<std::string, 5> cells;
};

// The last cell is the sum of the three counts, 120 + 30 + 25 = 175, and can need more bits than
// each of them: twice 2^31 is 4294967296.
TEST(FormatResultRowTest, Cells) {
    const RowCase cases[] = {
        {"worked example", Entry("main.c", 120, 30, 25), {"main.c", "120", "30", "25", "175"}},
        {"zeros", Entry("empty.h", 0, 0, 0), {"empty.h", "0", "0", "0", "0"}},
        {"ten digits",
         Entry("big.c", 1'234'567'890, 0, 1),
         {"big.c", "1234567890", "0", "1", "1234567891"}},
        {"past 2^31",
         Entry("huge.c", 2'147'483'648, 2'147'483'648, 0),
         {"huge.c", "2147483648", "2147483648", "0", "4294967296"}},
        {"negative is plain decimal", Entry("n.c", -5, 0, 0), {"n.c", "-5", "0", "0", "-5"}},
        {"name bytes kept",
         Entry("\xB4\xFA\xC2\xEB.c", 1, 0, 0),
         {"\xB4\xFA\xC2\xEB.c", "1", "0", "0", "1"}},
    };
    for (const RowCase& c : cases) {
        EXPECT_EQ(FormatResultRow(c.entry), c.cells) << c.name;
    }
}

TEST(FormatCountTextTest, Formats) {
    // The initializer_list does not own its numbers. Initialising the rows in place keeps the
    // backing arrays alive as long as the table; copying rows into a longer-lived container would
    // leave them dangling.
    struct Case {
        const char* name;
        std::string_view format;
        std::initializer_list<std::int64_t> numbers;
        std::string expected;
    };
    const Case cases[] = {
        {"two numbers and a percent sign", "code %d, %d%%", {30, 60}, "code 30, 60%"},
        {"ten digits", "%d", {9'876'543'210}, "9876543210"},
        {"int64 limits",
         "%d %d",
         {INT64_MIN, INT64_MAX},
         "-9223372036854775808 9223372036854775807"},
        {"missing number prints nothing", "a%db%dc", {7}, "a7bc"},
        {"surplus numbers ignored", "%d", {1, 2}, "1"},
        {"other sequences copied", "%s %x %5d", {3}, "%s %x %5d"},
        {"lone percent at the end", "100%", {}, "100%"},
        {"no format", "", {1}, ""},
        {"percent before d after %%", "%%d", {5}, "%d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatCountText(c.format, c.numbers), c.expected) << c.name;
    }
}

// All seven figures differ, so a swapped argument shows. The first three labels take a count and
// its percentage, the fourth the total alone.
TEST(FormatSummaryLabelsTest, ArgumentsInLabelOrder) {
    SummaryFigures figures;
    figures.m_nCode = 1;
    figures.m_nComment = 7;
    figures.m_nBlank = 0;
    figures.m_nTotal = 8;
    figures.m_nCodePercent = 13;
    figures.m_nCommentPercent = 88;
    figures.m_nBlankPercent = -1;
    const std::array<std::string, 4> labels =
        FormatSummaryLabels(figures, {"c %d %d%%", "m %d %d%%", "b %d %d%%", "t %d"});
    EXPECT_EQ(labels[0], "c 1 13%");
    EXPECT_EQ(labels[1], "m 7 88%");
    EXPECT_EQ(labels[2], "b 0 -1%");
    EXPECT_EQ(labels[3], "t 8");
}

}  // namespace
}  // namespace kelvane

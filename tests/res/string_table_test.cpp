/*
 * Checks the text LoadString returns for an id, byte for byte where look-alike characters matter,
 * and that ids without a text give an empty string. The last test passes the format strings on to
 * FormatSummaryLabels and compares the finished labels, so a wrong placeholder shows there too.
 */
#include "res/string_table.h"

#include <gtest/gtest.h>

#include "core/report.h"

namespace kelvane::res {
namespace {

using namespace std::string_view_literals;

// The escapes pin the UTF-8 bytes: an ASCII colon in place of U+FF1A (EF BC 9A) fails here, though
// it looks much the same.
TEST(LoadStringTest, ExactBytes) {
    struct Case {
        int id;
        std::string_view bytes;
    };
    const Case cases[] = {
        {IDS_COL_NAME, "\xE6\x96\x87\xE4\xBB\xB6\xE5\x90\x8D"sv},  // 文件名
        // full-width colons U+FF1A, "%d%%" at the end
        {IDS_FMT_CODE,
         "\xE4\xBB\xA3\xE7\xA0\x81\xE8\xA1\x8C\xEF\xBC\x9A%d (S) "
         "\xE7\x99\xBE\xE5\x88\x86\xE6\xAF\x94\xEF\xBC\x9A%d%%"sv},
        // two ASCII spaces between 空 and 行
        {IDS_FMT_BLANK,
         "\xE7\xA9\xBA  \xE8\xA1\x8C\xEF\xBC\x9A%d (S) "
         "\xE7\x99\xBE\xE5\x88\x86\xE6\xAF\x94\xEF\xBC\x9A%d%%"sv},
        {IDS_MAIL_SUBJECT, "?subject=Kelvane \xE7\x94\xA8\xE6\x88\xB7"sv},  // 用户
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadString(c.id), c.bytes) << "string " << c.id;
    }
}

TEST(LoadStringTest, EveryIdOfTheTableHasText) {
    for (int id = 1; id <= 16; ++id) {
        EXPECT_FALSE(LoadString(id).empty()) << "string " << id;
    }
    EXPECT_FALSE(LoadString(IDS_MAIL_SUBJECT).empty());
}

TEST(LoadStringTest, UnknownIdsAreEmpty) {
    // 0 and 17 are the neighbours of the run 1 to 16, where a bound that is off by one would show.
    for (int id : {0, 17, 24, 26, -1}) {
        EXPECT_TRUE(LoadString(id).empty()) << "string " << id;
    }
}

TEST(LoadStringTest, SummaryLabelsAsTheWindowShowsThem) {
    SummaryFigures figures;
    figures.m_nCode = 30;
    figures.m_nComment = 10;
    figures.m_nBlank = 10;
    figures.m_nTotal = 50;
    figures.m_nCodePercent = 60;
    figures.m_nCommentPercent = 20;
    figures.m_nBlankPercent = 20;
    const auto labels =
        FormatSummaryLabels(figures, {LoadString(IDS_FMT_CODE), LoadString(IDS_FMT_COMMENT),
                                      LoadString(IDS_FMT_BLANK), LoadString(IDS_FMT_TOTAL)});
    EXPECT_EQ(labels[0], "代码行：30 (S) 百分比：60%");
    EXPECT_EQ(labels[1], "注释行：10 (S) 百分比：20%");
    EXPECT_EQ(labels[2], "空  行：10 (S) 百分比：20%");
    EXPECT_EQ(labels[3], "总行数：50 (S)");
}

}  // namespace
}  // namespace kelvane::res

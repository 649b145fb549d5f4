/*
 * Checks the status line a long run draws over itself: its text, and the moments at which it
 * appears, is redrawn and is wiped. Format is tested alone with fixed figures; the other tests
 * build a meter that writes to a string stream and compare the bytes. No test has to wait, because
 * Poll takes the moment as an argument and is handed a clock reading plus an offset. Where the
 * wording matters, a ScopedLanguage is set up before the text is made.
 */
#include "cli/progress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/error_report.h"
#include "scoped_language.h"

namespace kelvane {
namespace {

using namespace std::chrono_literals;

TEST(ProgressMeterTest, FormatsDoneOfTheTotalAndTheRate) {
    const struct {
        std::uint64_t m_nFilesDone, m_nFiles, m_nBytesDone, m_nBytes;
        // When false, the text gives the bytes done without a total, as in the rows with a million
        // files. A MB is a million bytes and the rate is bytes done over seconds: 2,500,000 in 2.0
        // s is 1.25, shown as 1.2.
        bool m_bBytesKnown;
        double m_dSeconds;
        const char* m_szLanguage;
        const char* m_szExpected;
    } rows[] = {
        {3, 10, 2'500'000, 10'000'000, true, 2.0, "en",
         "kelvane-cli: 3 of 10 files, 2.5 of 10.0 MB, 1.2 MB/s"},
        {0, 1'000'000, 0, 0, false, 1.0, "en", "kelvane-cli: 0 of 1000000 files, 0.0 MB, 0.0 MB/s"},
        {7, 7, 123'456'789, 123'456'789, true, 0.5, "en",
         "kelvane-cli: 7 of 7 files, 123.5 of 123.5 MB, 246.9 MB/s"},
        {3, 10, 2'500'000, 10'000'000, true, 2.0, "zh_CN",
         "kelvane-cli: 3 / 10 个文件，2.5 / 10.0 MB，1.2 MB/s"},
        {0, 1'000'000, 0, 0, false, 1.0, "zh_CN",
         "kelvane-cli: 0 / 1000000 个文件，0.0 MB，0.0 MB/s"},
    };
    for (const auto& row : rows) {
        const test::ScopedLanguage language(row.m_szLanguage);
        EXPECT_EQ(ProgressMeter::Format(row.m_nFilesDone, row.m_nFiles, row.m_nBytesDone,
                                        row.m_nBytes, row.m_bBytesKnown, row.m_dSeconds),
                  row.m_szExpected)
            << row.m_szLanguage;
    }
}

// A Chinese line is cut before the first character that would not fit whole, and comes in
// the terminal's codeset; what it takes is measured in columns, as the wipe is.
TEST(ProgressMeterTest, ChineseLineCutAtWholeCharactersInTheTerminalsCodeset) {
    const test::ScopedLanguage chinese("zh_CN");
    FileList list;
    list.InsertSorted("/nonexistent/a.c", "a.c");
    const struct {
        const char* m_szCodeset;
        // One column stays free, so a width of 21 leaves 20, and after 19 columns the two of 个 no
        // longer fit. At 22 they do. At 26 there is room for 25, which 19 plus three characters of
        // two columns fill exactly.
        std::size_t m_nColumns;
        std::string m_shown;  // the whole draw
        std::string m_wipe;   // what Finish writes then
    } rows[] = {
        // "kelvane-cli: 0 / 1 " takes 19 columns, "个" two more.
        {"UTF-8", 21, "\rkelvane-cli: 0 / 1 ", "\r" + std::string(19, ' ') + "\r"},
        {"UTF-8", 22, "\rkelvane-cli: 0 / 1 个", "\r" + std::string(21, ' ') + "\r"},
        {"GBK", 22, "\rkelvane-cli: 0 / 1 \xB8\xF6", "\r" + std::string(21, ' ') + "\r"},
        {"GBK", 26, "\rkelvane-cli: 0 / 1 \xB8\xF6\xCE\xC4\xBC\xFE",
         "\r" + std::string(25, ' ') + "\r"},
    };
    for (const auto& row : rows) {
        std::ostringstream err;
        const MessageTerminal terminal(err, row.m_szCodeset);
        ProgressMeter meter(err, list, 1, [&row] { return row.m_nColumns; });
        meter.Poll(ProgressMeter::Clock::now() + 6s);
        EXPECT_EQ(err.str(), row.m_shown) << row.m_szCodeset << " " << row.m_nColumns;
        // Emptied so that the next comparison sees Finish alone. The wipe counts columns, not
        // bytes: 个 is three bytes in UTF-8 but takes two blanks.
        err.str("");
        meter.Finish();
        EXPECT_EQ(err.str(), row.m_wipe) << row.m_szCodeset << " " << row.m_nColumns;
    }
}

TEST(ProgressMeterTest, AppearsAfterASecondAndIsWipedAtTheEnd) {
    const test::ScopedLanguage english("en");
    FileList list;
    list.InsertSorted("/nonexistent/a.c", "a.c");
    list.InsertSorted("/nonexistent/b.c", "b.c");
    std::ostringstream err;
    // Read before the meter exists, so that start + 900ms is at most 900 ms into the meter's own
    // time.
    const auto start = ProgressMeter::Clock::now();
    ProgressMeter meter(err, list, 2);
    meter.AddFile(1);
    meter.AddBytes(0, 4'000'000);

    meter.Poll(start + 900ms);
    EXPECT_EQ(err.str(), "") << "a short run shows nothing";

    meter.Poll(start + 2s);
    const std::string first = err.str();
    EXPECT_EQ(first.substr(0, 30), "\rkelvane-cli: 1 of 2 files, 4.") << first;
    EXPECT_EQ(first.find('\n'), std::string::npos) << "the line is redrawn in place";

    meter.Poll(start + 2s + 50ms);
    EXPECT_EQ(err.str(), first) << "redrawn only a few times a second";

    meter.Finish();
    const std::string wiped = err.str().substr(first.size());
    // The draw is \r and n columns, the wipe \r, n blanks and \r, hence one byte longer. Bytes
    // equal columns here because the English line is ASCII.
    std::string blank(first.size() + 1, ' ');
    blank.front() = '\r';
    blank.back() = '\r';
    EXPECT_EQ(wiped, blank);
    meter.Finish();
    EXPECT_EQ(err.str().size(), first.size() + wiped.size()) << "wiped once";
}

// A line as wide as the terminal would wrap, and \r would then redraw only its last part.
TEST(ProgressMeterTest, NeverWiderThanTheTerminal) {
    const test::ScopedLanguage english("en");
    FileList list;
    list.InsertSorted("/nonexistent/a.c", "a.c");
    std::ostringstream err;
    // The lambda refers to this variable, so a width set between two polls holds for the next
    // draw.
    std::size_t columns = 80;
    const auto start = ProgressMeter::Clock::now();
    ProgressMeter meter(err, list, 1, [&columns] { return columns; });
    meter.AddBytes(0, 123'456'789);

    const struct {
        std::size_t m_nColumns;
        std::string m_shown;  // how one draw begins
    } rows[] = {
        {80, "\rkelvane-cli: 0 of 1 files, 123.5 of 0.0 MB, "},
        {20, "\rkelvane-cli: 0 of 1"},                          // 19 columns, the width wiped too
        {1, "\r"},                                              // no room at all
        {0, "\rkelvane-cli: 0 of 1 files, 123.5 of 0.0 MB, "},  // width unknown
    };
    auto now = start + 6s;
    for (const auto& row : rows) {
        columns = row.m_nColumns;
        err.str("");
        meter.Poll(now);
        now += 1s;
        EXPECT_EQ(err.str().substr(0, row.m_shown.size()), row.m_shown) << row.m_nColumns;
        if (row.m_nColumns > 0) {
            EXPECT_LT(err.str().size() - 1, row.m_nColumns) << err.str();
        }
        // At 80 columns the line runs on to a rate that depends on the clock, so the whole text is
        // compared just where the cut falls before it.
        if (row.m_nColumns == 20 || row.m_nColumns == 1) {
            EXPECT_EQ(err.str(), row.m_shown) << "nothing past the room";
        }
    }
}

TEST(ProgressMeterTest, NothingToWipeWhenNothingWasShown) {
    FileList list;
    std::ostringstream err;
    ProgressMeter meter(err, list, 1);
    meter.Finish();
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace kelvane

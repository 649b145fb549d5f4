/*
 * Checks the table, CSV and JSON reports printed for a list of files, and the schema that JSON
 * reports are held to. ListOf builds a list from hand-written rows and Print runs one printer on
 * it and returns the text, which is compared as it stands or, for JSON, read back through
 * test::ParseReport. The schema tests work the other way round: they take a valid report, break
 * one thing in a copy and expect Problems to return a text that is not empty.
 */
#include "cli/output.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/report_schema_check.h"

namespace kelvane {
namespace {

using namespace std::string_literals;

// A row has no total: the printers work it out from the three counts, so the expected totals check
// that sum too.
struct Row {
    std::string path, name;
    std::int64_t code, comment, blank;
};

// Entries in the given order, as a count run leaves them.
FileList ListOf(const std::vector<Row>& rows, NameEncoding encoding = NameEncoding::Utf8) {
    FileList list(encoding);
    for (const Row& row : rows) {
        // Inserting at the current size appends, which keeps the rows' order. The counts are then
        // set on the entry that InsertAt hands back.
        list.InsertAt(list.GetSize(), row.path, row.name).m_counts = {row.code, row.comment,
                                                                      row.blank};
    }
    return list;
}

template <typename Printer>
std::string Print(Printer printer, const FileList& list, const ReportOptions& options = {}) {
    std::ostringstream out;
    printer(out, list, options);
    return out.str();
}

TEST(PrintTableTest, AlignsByDisplayWidthAndEscapesNames) {
    // The widest name sets the column: the newline is written as the four characters \x0A, which
    // makes that name 8 columns wide and keeps it on one line. Each Chinese character takes two
    // columns, so 代码.c is as wide as main.c and gets the same padding.
    const FileList list = ListOf({{"s/main.c", "main.c", 120, 30, 25},
                                  {"s/代码.c", "代码.c", 3, 3, 2},
                                  {"s/a\nb.c", "a\nb.c", 0, 0, 0}});
    // Percentages are rounded to the nearest whole number: 27 of 183 is 14.75, shown as 15%.
    EXPECT_EQ(Print(PrintTable, list),
              "文件名    代码行数  注释行数  空行数  总行数\n"
              "main.c         120        30      25     175\n"
              "代码.c           3         3       2       8\n"
              "a\\x0Ab.c         0         0       0       0\n"
              "\n"
              "代码行：123 (S) 百分比：67%\n"
              "注释行：33 (S) 百分比：18%\n"
              "空  行：27 (S) 百分比：15%\n"
              "总行数：183 (S)\n");
}

TEST(PrintTableTest, WideNumbersWidenTheirColumns) {
    // The code count has 10 digits and its heading only 8 columns, so the heading is padded to
    // match. The 7 blank lines round to 0%, and the code to 100%.
    const FileList list = ListOf({{"x.c", "x.c", 1'234'567'890, 0, 7}});
    EXPECT_EQ(Print(PrintTable, list),
              "文件名    代码行数  注释行数  空行数      总行数\n"
              "x.c     1234567890         0       7  1234567897\n"
              "\n"
              "代码行：1234567890 (S) 百分比：100%\n"
              "注释行：0 (S) 百分比：0%\n"
              "空  行：7 (S) 百分比：0%\n"
              "总行数：1234567897 (S)\n");
}

// Counts below 0 come only from hand-made lists, but their signs still take a column each.
TEST(PrintTableTest, NegativeNumbersWidenTheirColumns) {
    const FileList list = ListOf({{"a.c", "a.c", -12'345'678'901, 0, 5}, {"b.c", "b.c", 7, -3, 0}});
    const std::string table = Print(PrintTable, list);
    // Keeps the text up to the first empty line, with the last row's newline, so the sums and
    // percentages below it are not compared here.
    EXPECT_EQ(table.substr(0, table.find("\n\n") + 1),
              "文件名      代码行数  注释行数  空行数        总行数\n"
              "a.c     -12345678901         0       5  -12345678896\n"
              "b.c                7        -3       0             4\n");
}

TEST(PrintTableTest, TheLeastCountFitsItsColumn) {
    // The sign and 19 digits take 20 columns. This value has no positive counterpart in int64, so
    // a width found by negating the number first would overflow.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const std::string table = Print(PrintTable, ListOf({{"a.c", "a.c", kMin, 0, 0}}));
    EXPECT_NE(
        table.find("\na.c     -9223372036854775808         0       0  -9223372036854775808\n"),
        std::string::npos)
        << table;
}

TEST(PrintTableTest, EmptyList) {
    // With a total of 0 the percentages are 0% and no division by zero takes place; the headings
    // are printed all the same.
    EXPECT_EQ(Print(PrintTable, ListOf({})),
              "文件名  代码行数  注释行数  空行数  总行数\n"
              "\n"
              "代码行：0 (S) 百分比：0%\n"
              "注释行：0 (S) 百分比：0%\n"
              "空  行：0 (S) 百分比：0%\n"
              "总行数：0 (S)\n");
}

TEST(PrintTableTest, Cp936NamesPassAsDoubleByteCharacters) {
    // In CP936 the bytes B4 FA form one character and go out unchanged, although they are not
    // valid UTF-8. FF starts no character there, so it is written as \xFF.
    const FileList list =
        ListOf({{"s/\xB4\xFA.c", "\xB4\xFA.c", 1, 0, 0}, {"s/\xFF", "\xFF", 0, 0, 1}},
               NameEncoding::Cp936);
    const std::string table = Print(PrintTable, list);
    EXPECT_NE(table.find("\n\xB4\xFA.c  "), std::string::npos) << table;
    EXPECT_NE(table.find("\n\\xFF  "), std::string::npos) << table;
}

TEST(PrintCsvTest, QuotesNamesThatNeedIt) {
    // A comma, a quote or a newline puts a field in quotes, and quotes inside it are doubled. A
    // newline in a name stays, so one record may span two lines. The byte FF goes out raw here,
    // while the table and JSON escape it.
    const FileList list = ListOf({{"d/a,b.c", "a,b.c", 1, 2, 3},
                                  {"d/say \"hi\".c", "say \"hi\".c", 4, 0, 0},
                                  {"d/two\nlines.c", "two\nlines.c", 0, 0, 1},
                                  {"d/\xFF.c", "\xFF.c", 0, 0, 0}});
    EXPECT_EQ(Print(PrintCsv, list),
              "path,name,code,comment,blank,total\n"
              "\"d/a,b.c\",\"a,b.c\",1,2,3,6\n"
              "\"d/say \"\"hi\"\".c\",\"say \"\"hi\"\".c\",4,0,0,4\n"
              "\"d/two\nlines.c\",\"two\nlines.c\",0,0,1,1\n"
              "d/\xFF.c,\xFF.c,0,0,0,0\n");
}

TEST(PrintJsonTest, FilesAndSummary) {
    // The second count is past the signed 32-bit range, so a narrower type on the way to the
    // report would show up in the totals.
    const FileList list =
        ListOf({{"s/main.c", "main.c", 120, 30, 25}, {"s/b.c", "b.c", 3'000'000'000, 0, 0}});
    const nlohmann::json json = test::ParseReport(Print(PrintJson, list));
    ASSERT_EQ(json["files"].size(), 2u);
    // Whole objects are compared, so an extra key fails as well as a wrong value; the order of the
    // keys does not matter.
    EXPECT_EQ(json["files"][0],
              nlohmann::json::parse(R"({"path": "s/main.c", "name": "main.c", "language": "C/C++",
                                        "code": 120, "comment": 30, "blank": 25, "total": 175})"));
    EXPECT_EQ(json["files"][1]["total"], 3'000'000'000);
    EXPECT_EQ(json["summary"], nlohmann::json::parse(R"({"code": 3000000120, "comment": 30,
        "blank": 25, "total": 3000000175, "code_percent": 100, "comment_percent": 0,
        "blank_percent": 0, "files": 2})"));
    // One language too has its summary, with the same keys as several have.
    EXPECT_EQ(json["languages"], nlohmann::json::parse(R"([{"language": "C/C++", "files": 2,
        "code": 3000000120, "comment": 30, "blank": 25, "total": 3000000175, "code_percent": 100,
        "comment_percent": 0, "blank_percent": 0, "share_percent": 100}])"));
}

TEST(PrintJsonTest, InvalidUtf8IsEscapedAndFlagged) {
    const FileList list = ListOf(
        {{"s\\\xFF/a\xFF.c", "a\xFF.c", 1, 0, 0}, {"s/\xE4\xBB\xA3.c", "\xE4\xBB\xA3.c", 0, 0, 0}});
    const std::string text = Print(PrintJson, list);
    const nlohmann::json json = test::ParseReport(text);  // throws on invalid UTF-8
    const nlohmann::json& escaped = json["files"][0];
    EXPECT_EQ(escaped["name"], "a\\xFF.c");
    // Once a text has to be escaped, its own backslashes are doubled, so they cannot be mistaken
    // for the start of an escape. The path's one backslash becomes two, and the \xFF after it adds
    // a third.
    EXPECT_EQ(escaped["path"], "s\\\\\\xFF/a\\xFF.c");
    EXPECT_EQ(escaped["name_escaped"], true);
    EXPECT_EQ(escaped["path_escaped"], true);
    const nlohmann::json& valid = json["files"][1];
    EXPECT_EQ(valid["name"], "\xE4\xBB\xA3.c");
    // A valid name has no flag at all, rather than one set to false; the schema refuses a false
    // flag.
    EXPECT_FALSE(valid.contains("name_escaped"));
    EXPECT_FALSE(valid.contains("path_escaped"));
}

// What a terminal would act on goes out as \u escapes, which read back as the same names.
TEST(PrintJsonTest, ActiveCharactersAreEscapedAndReadBackWhole) {
    // The last row holds U+2027, U+202F, U+2065, U+206A and U+00A0, which lie just outside the
    // escaped ranges and must go out as raw bytes. It fails if a range is made too wide by one.
    const struct {
        // Some literals are cut in two after a hex escape, because the escape would otherwise
        // swallow a following hex digit such as 3 or c.
        std::string m_name;
        std::string_view m_written;
    } rows[] = {
        {"a\xC2\x9B"
         "31m.c",
         "a\\u009b31m.c"},
        {"a\xC2\x85.c", "a\\u0085.c"},
        {"a\xE2\x80\xAE"
         "c.txt",
         "a\\u202ec.txt"},
        {"a\xE2\x80\xAA\xE2\x80\xAC.c", "a\\u202a\\u202c.c"},
        {"a\xE2\x81\xA6\xE2\x81\xA9.c", "a\\u2066\\u2069.c"},
        {"a\xE2\x80\xA8\xE2\x80\xA9.c", "a\\u2028\\u2029.c"},
        {"\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xC2\xA0.c",
         "\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA\xC2\xA0.c"},
    };
    for (const auto& row : rows) {
        const std::string text = Print(PrintJson, ListOf({{row.m_name, row.m_name, 1, 0, 0}}));
        // Searches the raw text, since parsing would hide whether a character was escaped; the
        // checks below then read it back.
        EXPECT_NE(text.find("\"name\":\"" + std::string(row.m_written) + "\""), std::string::npos)
            << row.m_name << ": " << text;
        const nlohmann::json json = test::ParseReport(text);
        EXPECT_EQ(json["files"][0]["name"], row.m_name);
        EXPECT_EQ(json["files"][0]["path"], row.m_name);
        EXPECT_FALSE(json["files"][0].contains("name_escaped"));
    }
}

TEST(PrintJsonTest, EmptyList) {
    const nlohmann::json json = test::ParseReport(Print(PrintJson, ListOf({})));
    EXPECT_TRUE(json["files"].is_array());
    EXPECT_TRUE(json["files"].empty());
    EXPECT_EQ(json["summary"]["total"], 0);
}

// The schema holds readers to what they may rely on: each row breaks a valid report one way.
TEST(ReportSchemaTest, EachBrokenPromiseIsCaught) {
    ReportOptions several;
    several.m_languages = {Language::Cpp, Language::Java};
    // The name with the byte FF is there so that files[1] carries the path_escaped flag which one
    // of the rows sets to false.
    const nlohmann::json valid = test::ParseReport(Print(
        PrintJson, ListOf({{"s/a.c", "a.c", 1, 2, 3}, {"s/\xFF.c", "\xFF.c", 0, 0, 1}}), several));
    ReportOptions byFolder;
    byFolder.m_bByFolder = true;
    // The folder's numbers agree with the only file in the list: one file with counts 1, 2 and 3.
    byFolder.m_folders = {{"s", 1, {1, 2, 3}}};
    const nlohmann::json folders =
        test::ParseReport(Print(PrintJson, ListOf({{"s/a.c", "a.c", 1, 2, 3}}), byFolder));
    const struct {
        const char* m_name;
        const nlohmann::json& m_report;
        void (*m_break)(nlohmann::json&);
    } rows[] = {
        {"another schema", valid, [](nlohmann::json& r) { r["schema"] = 2; }},
        {"no version", valid, [](nlohmann::json& r) { r.erase("version"); }},
        {"a file without its language", valid,
         [](nlohmann::json& r) { r["files"][0].erase("language"); }},
        {"a count as text", valid, [](nlohmann::json& r) { r["files"][0]["code"] = "1"; }},
        {"a negative count", valid, [](nlohmann::json& r) { r["files"][0]["blank"] = -1; }},
        {"a flag that is not true", valid,
         [](nlohmann::json& r) { r["files"][1]["path_escaped"] = false; }},
        {"a key of no meaning in a file", valid, [](nlohmann::json& r) { r["files"][0]["x"] = 1; }},
        {"a summary short of a key", valid,
         [](nlohmann::json& r) { r["summary"].erase("blank_percent"); }},
        {"a summary with a key of no meaning", valid,
         [](nlohmann::json& r) { r["summary"]["share_percent"] = 100; }},
        {"a language without its share", valid,
         [](nlohmann::json& r) { r["languages"][0].erase("share_percent"); }},
        {"a language without files", valid,
         [](nlohmann::json& r) { r["languages"][0].erase("files"); }},
        {"no languages", valid, [](nlohmann::json& r) { r.erase("languages"); }},
        {"a folder without its path", folders,
         [](nlohmann::json& r) { r["folders"][0].erase("path"); }},
        {"a folder with a name", folders, [](nlohmann::json& r) { r["folders"][0]["name"] = "s"; }},
    };
    const test::ReportSchema schema;
    for (const auto& row : rows) {
        // Each row breaks a fresh copy, so the faults do not add up and the shared report stays
        // whole for the next row.
        nlohmann::json broken = row.m_report;
        row.m_break(broken);
        EXPECT_NE(schema.Problems(broken), "") << row.m_name;
    }
}

// The report of --diff is the schema's other shape, held to it as strictly.
TEST(ReportSchemaTest, EachBrokenPromiseOfADiffIsCaught) {
    const nlohmann::json valid = nlohmann::json::parse(R"({"schema": 1, "program": "kelvane-cli",
        "version": "1.0.0.1", "diff": true,
        "languages": [{"language": "C/C++",
            "files": {"same": 0, "modified": 1, "added": 0, "removed": 0},
            "same": {"code": 1, "comment": 0, "blank": 1},
            "modified": {"code": 1, "comment": 1, "blank": 0},
            "added": {"code": 0, "comment": 0, "blank": 0},
            "removed": {"code": 0, "comment": 0, "blank": 1}}],
        "summary": {"files": {"same": 0, "modified": 1, "added": 0, "removed": 0},
            "same": {"code": 1, "comment": 0, "blank": 1},
            "modified": {"code": 1, "comment": 1, "blank": 0},
            "added": {"code": 0, "comment": 0, "blank": 0},
            "removed": {"code": 0, "comment": 0, "blank": 1}},
        "files": [{"path": "s/a.c", "old_path": "s/a.c", "language": "C/C++",
            "status": "modified", "same": {"code": 1, "comment": 0, "blank": 1},
            "modified": {"code": 1, "comment": 1, "blank": 0},
            "added": {"code": 0, "comment": 0, "blank": 0},
            "removed": {"code": 0, "comment": 0, "blank": 1}}]})");
    const test::ReportSchema schema;
    // The report is written by hand, so it must pass unbroken first; otherwise the rows below
    // could succeed because of some other mistake in it.
    ASSERT_EQ(schema.Problems(valid), "");
    const struct {
        const char* m_name;
        // The last two rows set diff to false and remove it: a report with these keys is valid
        // only while diff is true.
        void (*m_break)(nlohmann::json&);
    } rows[] = {
        {"a status of no meaning", [](nlohmann::json& r) { r["files"][0]["status"] = "moved"; }},
        {"a file short of a state", [](nlohmann::json& r) { r["files"][0].erase("removed"); }},
        {"a state short of a kind of line",
         [](nlohmann::json& r) { r["summary"]["added"].erase("blank"); }},
        {"file counts short of a state",
         [](nlohmann::json& r) { r["languages"][0]["files"].erase("same"); }},
        {"a count's key in a diff", [](nlohmann::json& r) { r["summary"]["code"] = 1; }},
        {"a diff that is not one", [](nlohmann::json& r) { r["diff"] = false; }},
        {"a count's files in a diff", [](nlohmann::json& r) { r.erase("diff"); }},
    };
    for (const auto& row : rows) {
        nlohmann::json broken = valid;
        row.m_break(broken);
        EXPECT_NE(schema.Problems(broken), "") << row.m_name;
    }
}

// Every format takes a file's total and the sums by the same rule: held at the int64 limit.
TEST(PrintReportTest, TotalsPastTheLimitAreHeldAlikeInEveryFormat) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // The first file's total would be the limit plus 1, and the sum of the code lines the limit
    // plus 5. Both must stay at the limit, since plain signed addition would overflow.
    const FileList list = ListOf({{"a.c", "a.c", kMax, 1, 0}, {"b.c", "b.c", 5, 0, 0}});
    const std::string max = std::to_string(kMax);

    const std::string table = Print(PrintTable, list);
    EXPECT_NE(table.find("a.c     " + max + "         1       0  " + max + "\n"), std::string::npos)
        << table;
    EXPECT_NE(table.find("总行数：" + max + " (S)\n"), std::string::npos) << table;

    // The same held total must appear here, with path and name both a.c.
    EXPECT_NE(Print(PrintCsv, list).find("a.c,a.c," + max + ",1,0," + max + "\n"),
              std::string::npos);

    const nlohmann::json json = test::ParseReport(Print(PrintJson, list));
    EXPECT_EQ(json["files"][0]["total"], kMax);
    EXPECT_EQ(json["summary"]["code"], kMax);
    EXPECT_EQ(json["summary"]["total"], kMax);
}

}  // namespace
}  // namespace kelvane

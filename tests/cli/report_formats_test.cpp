/*
 * Holds the report printers to their exact text for Markdown, cloc's YAML and XML, CSV and the
 * plain table. No source file is read: ListOf builds a list with counts already filled in, Print
 * runs the printer into a string, and the test compares that string whole or looks for one line in
 * it. The options choose between rows by file, by language and by folder; for folders, ByFolder
 * sums the list beforehand and puts the result into the options. The headings expected are
 * Chinese, as no test here sets a language.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/error_report.h"
#include "cli/output.h"
#include "core/folder_summary.h"
#include "res/version.h"

namespace kelvane {
namespace {

// One file of a test list. The counts stand in the order code, comment, blank, which is also the
// order m_counts is filled in; the cloc shapes print them the other way round, blank first.
struct Row {
    std::string path, name;
    Language language;
    std::int64_t code, comment, blank;
};

FileList ListOf(const std::vector<Row>& rows) {
    FileList list(NameEncoding::Utf8);
    for (const Row& row : rows) {
        // Inserting at the current size appends, so the list keeps the order of the rows and
        // nothing is sorted. A test has to give its rows in the order in which it expects them
        // back.
        FileEntry& entry = list.InsertAt(list.GetSize(), row.path, row.name, 4);
        entry.m_counts = {row.code, row.comment, row.blank};
        entry.m_language = row.language;
    }
    return list;
}

std::string Print(OutputFormat format, const FileList& list, const ReportOptions& options = {}) {
    std::ostringstream out;
    PrintReport(out, list, format, options);
    return out.str();
}

// Both fields are needed: the flag asks for the folder form, and m_folders holds the rows it
// prints. Depth 1 folds src/sub/deep into src/sub, while depth 0 sets no limit and gives
// src/sub/deep a row of its own. The list summed here should be the one later passed to Print,
// since the total row and the shares stand beside these sums.
ReportOptions ByFolder(const FileList& list, unsigned depth) {
    ReportOptions options;
    options.m_bByFolder = true;
    options.m_folders = SummariseFolders(list, depth, "/");
    return options;
}

// Built on the first call and shared by the tests after it, which is why it is handed out const.
// Its sums recur in the expected texts: code 1 + 1 + 6 = 8, comment 2, blank 2 + 1 + 0 = 3, in all
// 13 lines over three files.
const FileList& Tree() {
    static const FileList list = ListOf({{"src/a.c", "a.c", Language::Cpp, 1, 1, 2},
                                         {"src/sub/B.java", "B.java", Language::Java, 1, 1, 1},
                                         {"src/sub/deep/d.c", "d.c", Language::Cpp, 6, 0, 0}});
    return list;
}

// The names a Markdown table shows, each beside its cell: marks behind a backslash, control
// characters (a line break among them) as the table shows them, so a cell never ends early.
TEST(PrintMarkdownTest, NamesAreEscaped) {
    const struct {
        // The name is first brought into its shown form and then escaped for Markdown. A line feed
        // thus becomes \x0A, and the backslash of that form is doubled in the cell.
        std::string m_name;
        std::string_view m_cell;
    } rows[] = {
        {"plain.c", "plain.c"},
        {"a|b.c", "a\\|b.c"},
        {"`x`*y*_z_.c", "\\`x\\`\\*y\\*\\_z\\_.c"},
        {"[l](u).c", "\\[l\\](u).c"},
        {"<b>&amp;.c", "\\<b\\>\\&amp;.c"},
        {"two\nlines\r.c", "two\\\\x0Alines\\\\x0D.c"},
        // Doubled where a backslash is no separator, as the table shows it; each escaped.
        {"back\\slash.c",
         ShownBackslash() == Backslash::Doubled ? "back\\\\\\\\slash.c" : "back\\\\slash.c"},
        {"~#!.c", "\\~\\#\\!.c"},
        {"代码.c", "代码.c"},
    };
    for (const auto& row : rows) {
        const std::string text =
            Print(OutputFormat::Markdown,
                  ListOf({{"s/" + row.m_name, row.m_name, Language::Cpp, 1, 0, 0}}));
        // The line feeds at both ends make the search match a whole row, so a name that ended its
        // cell or its row early would not be found.
        const std::string line = "\n| " + std::string(row.m_cell) + " | 1 | 0 | 0 | 1 |\n";
        EXPECT_NE(text.find(line), std::string::npos) << row.m_name << ":\n" << text;
    }
}

TEST(PrintMarkdownTest, Tables) {
    // The language column hangs on the number of languages in the options, not on the list: the
    // tree holds a Java file in the first case too, yet without m_languages no column appears.
    ReportOptions several;
    several.m_languages = {Language::Cpp, Language::Java};
    ReportOptions summary = several;
    summary.m_bSummaryOnly = true;
    const struct {
        const char* m_name;
        // The folder case also shows the shares of all lines: src has 4 of 13, 30.8 and so 31%,
        // and src/sub 9 of 13, 69.2 and so 69%.
        ReportOptions m_options;
        std::string m_text;
    } rows[] = {
        {"one language",
         {},
         "| 文件名 | 代码行数 | 注释行数 | 空行数 | 总行数 |\n"
         "| :--- | ---: | ---: | ---: | ---: |\n"
         "| a.c | 1 | 1 | 2 | 4 |\n"
         "| B.java | 1 | 1 | 1 | 3 |\n"
         "| d.c | 6 | 0 | 0 | 6 |\n"
         "| **合计** | **8** | **2** | **3** | **13** |\n"},
        {"several languages", several,
         "| 文件名 | 语言 | 代码行数 | 注释行数 | 空行数 | 总行数 |\n"
         "| :--- | :--- | ---: | ---: | ---: | ---: |\n"
         "| a.c | C/C++ | 1 | 1 | 2 | 4 |\n"
         "| B.java | JAVA | 1 | 1 | 1 | 3 |\n"
         "| d.c | C/C++ | 6 | 0 | 0 | 6 |\n"
         "| **合计** |  | **8** | **2** | **3** | **13** |\n"},
        {"summary", summary,
         "| 语言 | 文件数 | 代码行数 | 注释行数 | 空行数 | 总行数 |\n"
         "| :--- | ---: | ---: | ---: | ---: | ---: |\n"
         "| C/C++ | 2 | 7 | 1 | 2 | 10 |\n"
         "| JAVA | 1 | 1 | 1 | 1 | 3 |\n"
         "| **合计** | **3** | **8** | **2** | **3** | **13** |\n"},
        {"by folder", ByFolder(Tree(), 1),
         "| 文件夹 | 文件数 | 代码行数 | 注释行数 | 空行数 | 总行数 | 占比 |\n"
         "| :--- | ---: | ---: | ---: | ---: | ---: | ---: |\n"
         "| src | 1 | 1 | 1 | 2 | 4 | 31% |\n"
         "| src/sub | 2 | 7 | 1 | 1 | 9 | 69% |\n"
         "| **合计** | **3** | **8** | **2** | **3** | **13** | **100%** |\n"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Print(OutputFormat::Markdown, Tree(), row.m_options), row.m_text) << row.m_name;
    }
}

// The shape cloc 1.96 writes with --by-file --yaml, --yaml, --by-file --xml and --xml, less
// its timing, with this program's version.
TEST(PrintClocTest, ShapesOfCloc) {
    ReportOptions summary;
    summary.m_languages = {Language::Cpp, Language::Java};
    summary.m_bSummaryOnly = true;
    // The same header opens the three YAML cases, because it counts the whole list, however the
    // rows below it are grouped: 3 files and 8 + 2 + 3 = 13 lines.
    const std::string yamlHeader =
        "---\n# kelvane-cli\nheader : \n"
        "  kelvane_version    : " KELVANE_VERSION
        "\n"
        "  n_files            : 3\n"
        "  n_lines            : 13\n";
    const std::string yamlSum = "SUM: \n  blank: 3\n  comment: 2\n  code: 8\n  nFiles: 3\n";
    const std::string xmlHeader =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><results>\n<header>\n"
        "  <kelvane_version>" KELVANE_VERSION
        "</kelvane_version>\n"
        "  <n_files>3</n_files>\n  <n_lines>13</n_lines>\n</header>\n";
    const struct {
        const char* m_name;
        OutputFormat m_format;
        // Empty options give one entry per file, the summary one per language and ByFolder one per
        // folder. By language, C/C++ adds up a.c and d.c: blank 2 + 0, comment 1 + 0, code 1 + 6.
        ReportOptions m_options;
        std::string m_text;
    } rows[] = {
        {"yaml by file",
         OutputFormat::ClocYaml,
         {},
         yamlHeader +
             "'src/a.c' :\n  blank: 2\n  comment: 1\n  code: 1\n  language: 'C/C++'\n"
             "'src/sub/B.java' :\n  blank: 1\n  comment: 1\n  code: 1\n  language: 'JAVA'\n"
             "'src/sub/deep/d.c' :\n  blank: 0\n  comment: 0\n  code: 6\n  language: 'C/C++'\n" +
             yamlSum},
        {"yaml by language", OutputFormat::ClocYaml, summary,
         yamlHeader +
             "'C/C++' :\n  nFiles: 2\n  blank: 2\n  comment: 1\n  code: 7\n"
             "'JAVA' :\n  nFiles: 1\n  blank: 1\n  comment: 1\n  code: 1\n" +
             yamlSum},
        {"yaml by folder", OutputFormat::ClocYaml, ByFolder(Tree(), 1),
         yamlHeader +
             "'src' :\n  nFiles: 1\n  blank: 2\n  comment: 1\n  code: 1\n"
             "'src/sub' :\n  nFiles: 2\n  blank: 1\n  comment: 1\n  code: 7\n" +
             yamlSum},
        {"xml by file",
         OutputFormat::ClocXml,
         {},
         xmlHeader + "<files>\n"
                     "  <file name=\"src/a.c\" blank=\"2\" comment=\"1\" code=\"1\"  "
                     "language=\"C/C++\" />\n"
                     "  <file name=\"src/sub/B.java\" blank=\"1\" comment=\"1\" code=\"1\"  "
                     "language=\"JAVA\" />\n"
                     "  <file name=\"src/sub/deep/d.c\" blank=\"0\" comment=\"0\" code=\"6\"  "
                     "language=\"C/C++\" />\n"
                     "  <total blank=\"3\" comment=\"2\" code=\"8\" />\n"
                     "</files>\n</results>\n"},
        {"xml by language", OutputFormat::ClocXml, summary,
         xmlHeader +
             "<languages>\n"
             "  <language name=\"C/C++\" files_count=\"2\" blank=\"2\" comment=\"1\" code=\"7\" "
             "/>\n"
             "  <language name=\"JAVA\" files_count=\"1\" blank=\"1\" comment=\"1\" code=\"1\" />\n"
             "  <total sum_files=\"3\" blank=\"3\" comment=\"2\" code=\"8\" />\n"
             "</languages>\n</results>\n"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Print(row.m_format, Tree(), row.m_options), row.m_text) << row.m_name;
    }
}

// Names in cloc's shapes: quoted for YAML and XML, and what no reader should get raw (control
// characters, bytes that are not UTF-8) as the table shows it.
TEST(PrintClocTest, NamesAreQuoted) {
    const struct {
        std::string m_name;
        // YAML puts the path in single quotes, so just a single quote needs care and is doubled.
        // XML puts it in double quotes, so there the apostrophe stays and the marks <, &, \" and >
        // become entities.
        std::string_view m_yaml;
        std::string_view m_xml;
    } rows[] = {
        {"it's.c", "'s/it''s.c' :", "name=\"s/it's.c\""},
        {"<&\">.c", "'s/<&\">.c' :", "name=\"s/&lt;&amp;&quot;&gt;.c\""},
        {"a\nb.c", "'s/a\\x0Ab.c' :", "name=\"s/a\\x0Ab.c\""},
        {"\xFF.c", "'s/\\xFF.c' :", "name=\"s/\\xFF.c\""},
        {"\x1B]0;t\x07.c", "'s/\\x1B]0;t\\x07.c' :", "name=\"s/\\x1B]0;t\\x07.c\""},
    };
    for (const auto& row : rows) {
        const FileList list = ListOf({{"s/" + row.m_name, row.m_name, Language::Cpp, 1, 0, 0}});
        const std::string yaml = Print(OutputFormat::ClocYaml, list);
        // Built in steps: GCC 12 takes "literal" + std::string&& for an overlapping copy.
        std::string entry = "\n";
        // With a line feed on both sides the key must fill its line, so a raw line feed in the
        // name could not pass unnoticed.
        entry.append(row.m_yaml).append("\n");
        EXPECT_NE(yaml.find(entry), std::string::npos) << yaml;
        const std::string xml = Print(OutputFormat::ClocXml, list);
        EXPECT_NE(xml.find("<file " + std::string(row.m_xml) + " "), std::string::npos) << xml;
    }
}

// One language: the desktop export's columns; several: a language column behind the name,
// the language's name quoted as any field.
TEST(PrintCsvTest, LanguageColumnWithSeveralLanguages) {
    ReportOptions several;
    several.m_languages = {Language::Cpp, Language::Java};
    EXPECT_EQ(Print(OutputFormat::Csv, Tree()),
              "path,name,code,comment,blank,total\n"
              "src/a.c,a.c,1,1,2,4\n"
              "src/sub/B.java,B.java,1,1,1,3\n"
              "src/sub/deep/d.c,d.c,6,0,0,6\n");
    EXPECT_EQ(Print(OutputFormat::Csv, Tree(), several),
              "path,name,language,code,comment,blank,total\n"
              "src/a.c,a.c,C/C++,1,1,2,4\n"
              "src/sub/B.java,B.java,JAVA,1,1,1,3\n"
              "src/sub/deep/d.c,d.c,C/C++,6,0,0,6\n");
    // With depth 0 the three folders stay apart and share the 13 lines as 4, 3 and 6, which gives
    // 31, 23 and 46 percent. The CSV form has neither a total row nor a percent sign.
    EXPECT_EQ(Print(OutputFormat::Csv, Tree(), ByFolder(Tree(), 0)),
              "folder,files,code,comment,blank,total,share_percent\n"
              "src,1,1,1,2,4,31\n"
              "src/sub,1,1,1,1,3,23\n"
              "src/sub/deep,1,6,0,0,6,46\n");
}

TEST(PrintTableTest, ByFolder) {
    // The src/sub row takes in src/sub/deep, so its code is 1 + 6 = 7. Columns line up by display
    // width, a Chinese character taking two. Of the 13 lines, 8, 2 and 3 give 61.5, 15.4 and 23.1,
    // shown as 62, 15 and 23 percent.
    EXPECT_EQ(Print(OutputFormat::Table, Tree(), ByFolder(Tree(), 1)),
              "文件夹   文件数  代码行数  注释行数  空行数  总行数  占比\n"
              "src           1         1         1       2       4   31%\n"
              "src/sub       2         7         1       1       9   69%\n"
              "\n"
              "代码行：8 (S) 百分比：62%\n"
              "注释行：2 (S) 百分比：15%\n"
              "空  行：3 (S) 百分比：23%\n"
              "总行数：13 (S)\n");
}

}  // namespace
}  // namespace kelvane

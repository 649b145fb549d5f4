/*
 * Checks the option table and the texts built from it: man page headings, zsh argument words, the
 * filled man page and the two shell completions. The first tests hold the table to its own rules,
 * such as unique names and a placeholder exactly where a value is taken. The later ones look rows
 * up by long name through Row and compare the generated text literally, so a changed summary,
 * placeholder or word list in the table shows up here as well.
 */
#include "cli/option_docs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "cli/option_table.h"
#include "core/language.h"

namespace kelvane {
namespace {

// An unknown name records a failure and yields an empty static row, so the calling loop goes on to
// its other cases with a valid reference. EXPECT is used because ASSERT returns without a value
// and would not compile in a function that returns one.
const OptionRow& Row(std::string_view longName) {
    const OptionRow* row = FindOptionRow(longName);
    EXPECT_NE(row, nullptr) << longName;
    static const OptionRow kNone{};
    return row != nullptr ? *row : kNone;
}

TEST(OptionTableTest, NamesAreUniqueAndNeedsNameARow) {
    std::set<std::string_view> longNames;
    std::set<char> shortNames;
    for (const OptionRow& row : OptionTable()) {
        EXPECT_TRUE(longNames.insert(row.m_strLong).second) << row.m_strLong;
        // '\0' stands for no short name. Several rows share it, --git and --version among them, so
        // it must stay out of the uniqueness check.
        if (row.m_chShort != '\0') {
            EXPECT_TRUE(shortNames.insert(row.m_chShort).second) << row.m_strLong;
        }
        if (!row.m_strNeeds.empty()) {
            EXPECT_NE(FindOptionRow(row.m_strNeeds), nullptr) << row.m_strLong;
        }
        // A value is named in help and the man page; a flag has none to name.
        EXPECT_EQ(row.m_strPlaceholder.empty(), row.m_values == OptionValues::None)
            << row.m_strLong;
        EXPECT_FALSE(row.m_strSummary.empty()) << row.m_strLong;
        EXPECT_FALSE(row.m_strManual.empty()) << row.m_strLong;
    }
}

TEST(OptionTableTest, OfferedWordsComeFromTheTables) {
    using W = std::vector<std::string_view>;
    const W languages = OfferedWords(OptionValues::Languages);
    // One word more than the table has rows: the closing "all" is not a language of its own.
    ASSERT_EQ(languages.size(), LanguageTable().size() + 1);
    EXPECT_EQ(W(languages.begin(), languages.begin() + 3), (W{"c", "java", "basic"}));
    EXPECT_EQ(languages[3], LanguageTable()[3].m_names.front());
    EXPECT_EQ(languages.back(), "all");
    EXPECT_EQ(OfferedWords(OptionValues::Formats),
              (W{"table", "csv", "json", "markdown", "cloc-yaml", "cloc-xml"}));
    EXPECT_EQ(OfferedWords(OptionValues::SortKeys),
              (W{"name", "path", "code", "comment", "blank", "total"}));
    EXPECT_EQ(OfferedWords(OptionValues::Encodings), (W{"utf-8", "utf8", "cp936", "single-byte"}));
    EXPECT_EQ(OfferedWords(OptionValues::Text), W{});
}

// Case is ignored for table words, so "Json" and "TOTAL" pass, but "all" must be written exactly.
// Aliases such as "CPP" are accepted although only a language's first name is offered, and free
// text takes a word that no list holds.
TEST(OptionTableTest, AcceptedWords) {
    const struct {
        OptionValues m_values;
        std::string_view m_word;
        bool m_bAccepted;
    } rows[] = {
        {OptionValues::Languages, "C/C++", true}, {OptionValues::Languages, "CPP", true},
        {OptionValues::Languages, "all", true},   {OptionValues::Languages, "ALL", false},
        {OptionValues::Languages, "", false},     {OptionValues::Formats, "Json", true},
        {OptionValues::Formats, "xml", false},    {OptionValues::SortKeys, "TOTAL", true},
        {OptionValues::SortKeys, "size", false},  {OptionValues::Encodings, "UTF8", true},
        {OptionValues::Encodings, "gbk", false},  {OptionValues::Text, "anything", true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(AcceptsWord(row.m_values, row.m_word), row.m_bAccepted) << row.m_word;
    }
}

TEST(OptionDocsTest, ManHeadings) {
    const struct {
        std::string_view m_option;
        // Roff source: bold marks what is typed literally, italic marks placeholders, and each
        // hyphen is escaped so that it prints as a minus sign that can be copied. For by-dir the
        // "=" sits inside the brackets, since the optional depth is attached to the option.
        std::string_view m_heading;
    } rows[] = {
        {"help", R"(\fB\-h\fR, \fB\-\-help\fR)"},
        {"no-progress", R"(\fB\-\-no\-progress\fR)"},
        {"lang", R"(\fB\-l\fR, \fB\-\-lang\fR \fILANG\fR[,\fILANG\fR...]|\fBall\fR)"},
        {"ext", R"(\fB\-\-ext\fR [\fILANG\fR=]\fIEXT\fR[,\fIEXT\fR...])"},
        {"format", R"(\fB\-f\fR, \fB\-\-format\fR \fBtable\fR|\fBcsv\fR|\fBjson\fR|\fBmarkdown\fR|)"
                   R"(\fBcloc\-yaml\fR|\fBcloc\-xml\fR)"},
        {"by-dir", R"(\fB\-\-by\-dir\fR[=\fIDEPTH\fR])"},
        {"output", R"(\fB\-o\fR, \fB\-\-output\fR \fIFILE\fR)"},
        {"encoding",
         R"(\fB\-\-encoding\fR \fButf\-8\fR|\fButf8\fR|\fBcp936\fR|\fBsingle\-byte\fR)"},
        {"jobs", R"(\fB\-j\fR, \fB\-\-jobs\fR \fIN\fR)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ManHeading(Row(row.m_option)), row.m_heading) << row.m_option;
    }
}

TEST(OptionDocsTest, ZshArgumentWords) {
    const struct {
        std::string_view m_option;
        // Specs for zsh's _arguments. A leading '*' lets the option repeat, "(- *)" rules out
        // everything else once it is given, and the unquoted braces expand to one spec per
        // spelling. "-f+" takes its value in the same word or the next, "--format=" after the sign
        // or in the next word.
        std::string_view m_word;
    } rows[] = {
        {"help", "'(- *)'{-h,--help}'[print the options and exit]'"},
        {"version", "'(- *)--version[print the version and exit]'"},
        {"lang",
         "'*'{-l+,--lang=}'[languages to count, comma-separated, or all]"
         ":LANG[,LANG...]:_kelvane_cli_languages'"},
        {"exclude-dir",
         "'*--exclude-dir=[do not enter folders whose name (or path, with a /) matches]:GLOB: '"},
        {"format",
         "'(-f --format)'{-f+,--format=}'[output format]"
         ":FORMAT:(table csv json markdown cloc-yaml cloc-xml)'"},
        // A depth only after '=': the next word is a PATH.
        {"by-dir",
         "'--by-dir=-[a line per folder, deeper than DEPTH rolled into its ancestor]:DEPTH: '"},
        {"files-from",
         "'--files-from=[count the paths listed in a file, - for standard input]:FILE:_files'"},
        {"null", "'(-0 --null)'{-0,--null}'[the list of --files-from is NUL-separated]'"},
        {"git", "'--git[count the files git tracks under each path]'"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ZshArgumentWord(Row(row.m_option)), row.m_word) << row.m_option;
    }
}

TEST(OptionDocsTest, ManPageFillsTheMarkerLineOnly) {
    const std::string page = ManPage(".TH X\n.SH OPTIONS\n@OPTIONS@\n.SH SEE ALSO\n");
    // The page opens with one generated line ahead of the template, so the match has to begin
    // right after the first newline. An empty page fails too: find gives npos, while npos + 1
    // wraps to 0.
    EXPECT_EQ(page.find(".TH X\n.SH OPTIONS\n.TP\n"), page.find('\n') + 1) << page;
    EXPECT_NE(page.find("\n.SH SEE ALSO\n"), std::string::npos) << page;
    EXPECT_EQ(page.find("@OPTIONS@"), std::string::npos) << page;
    // The languages' names reach the --lang paragraph from the language table.
    EXPECT_NE(page.find(R"(\fBc\fR (also \fBcpp\fR, \fBc++\fR, \fBC/C++\fR), \fBjava\fR)"),
              std::string::npos)
        << page;
    // Without a line that is exactly the marker the result is empty, even if the marker stands
    // within other text.
    EXPECT_EQ(ManPage(".TH X\n.SH OPTIONS\n"), "");
    EXPECT_EQ(ManPage(".TH X\ntext @OPTIONS@\n"), "");
}

TEST(OptionDocsTest, EveryOptionIsCompleted) {
    const std::string bash = BashCompletion();
    const std::string zsh = ZshCompletion();
    for (const OptionRow& row : OptionTable()) {
        const std::string name = "--" + std::string(row.m_strLong);
        EXPECT_NE(bash.find(" " + name), std::string::npos) << name;
        // Each zsh word must appear whole, followed by the backslash that continues the command on
        // the next line.
        EXPECT_NE(zsh.find(ZshArgumentWord(row) + " \\\n"), std::string::npos) << name;
    }
    EXPECT_NE(bash.find(R"(compgen -W "table csv json markdown cloc-yaml cloc-xml" -- "$cur")"),
              std::string::npos)
        << bash;
}

}  // namespace
}  // namespace kelvane

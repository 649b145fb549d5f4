/*
 * Checks how a command line becomes options, and which command lines end the program instead. Most
 * tests are tables: each row's arguments go through Parse, which puts a program name in front,
 * runs ParseOptions and captures both streams, and the results are compared with the row. The
 * ResolveOptionsTest cases leave the parser out and fill TypedArguments by hand, so they see the
 * OptionError itself rather than its printed form.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace kelvane {
namespace {

struct Outcome {
    ParsedOptions parsed;
    std::string out;
    std::string err;
};

// Takes the arguments by value because it adds the program name to its own copy. The pointers
// given to ParseOptions point into that copy and die with it on return.
Outcome Parse(std::vector<std::string> args) {
    // Has to come before the pointers are collected: an insertion moves the strings, and with them
    // the characters of short ones, so earlier c_str() results would no longer hold. {"src"}
    // becomes two arguments, with argc 2.
    args.insert(args.begin(), "kelvane-cli");
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    // No null pointer closes argv here, unlike the array main receives, so the count is the only
    // bound on it.
    outcome.parsed = ParseOptions(static_cast<int>(argv.size()), argv.data(), out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// One command line that must be accepted. The encoding is none where --encoding was not typed,
// which differs from choosing Utf8.
struct AcceptedCase {
    const char* name;
    std::vector<std::string> args;
    Language language;
    OutputFormat format;
    std::optional<NameEncoding> encoding;
    std::vector<std::string> paths;
};

TEST(ParseOptionsTest, Accepted) {
    // Rows also pin the defaults for what they leave out: Cpp without --lang, Table without
    // --format. Options may stand between paths, and a repeated path stays: b a --lang c b gives
    // b, a, b.
    const AcceptedCase cases[] = {
        {"defaults", {"src"}, Language::Cpp, OutputFormat::Table, std::nullopt, {"src"}},
        {"short language name",
         {"--lang", "java", "a"},
         Language::Java,
         OutputFormat::Table,
         std::nullopt,
         {"a"}},
        {"combo text",
         {"--lang", "Basic", "a"},
         Language::Basic,
         OutputFormat::Table,
         std::nullopt,
         {"a"}},
        {"combo text with a slash",
         {"--lang=C/C++", "a"},
         Language::Cpp,
         OutputFormat::Table,
         std::nullopt,
         {"a"}},
        {"upper-case short name",
         {"--lang", "JAVA", "a"},
         Language::Java,
         OutputFormat::Table,
         std::nullopt,
         {"a"}},
        {"csv", {"--format", "csv", "a"}, Language::Cpp, OutputFormat::Csv, std::nullopt, {"a"}},
        {"json in capitals",
         {"--format", "JSON", "a"},
         Language::Cpp,
         OutputFormat::Json,
         std::nullopt,
         {"a"}},
        {"utf-8 names",
         {"--encoding", "utf-8", "a"},
         Language::Cpp,
         OutputFormat::Table,
         NameEncoding::Utf8,
         {"a"}},
        {"single-byte names",
         {"--encoding", "Single-Byte", "a"},
         Language::Cpp,
         OutputFormat::Table,
         NameEncoding::SingleByte,
         {"a"}},
        {"cp936 names",
         {"--encoding", "CP936", "a"},
         Language::Cpp,
         OutputFormat::Table,
         NameEncoding::Cp936,
         {"a"}},
        {"paths keep their order",
         {"b", "a", "--lang", "c", "b"},
         Language::Cpp,
         OutputFormat::Table,
         std::nullopt,
         {"b", "a", "b"}},
        {"a path after -- may start with a dash",
         {"--", "-odd.c"},
         Language::Cpp,
         OutputFormat::Table,
         std::nullopt,
         {"-odd.c"}},
    };
    for (const AcceptedCase& c : cases) {
        const Outcome outcome = Parse(c.args);
        // Stops the test at a refused row, because the next line dereferences the options; the
        // captured stderr shows why it was refused.
        ASSERT_TRUE(outcome.parsed.m_options) << c.name << ": " << outcome.err;
        const Options& options = *outcome.parsed.m_options;
        EXPECT_EQ(options.m_languages, std::vector<Language>{c.language}) << c.name;
        EXPECT_EQ(options.m_format, c.format) << c.name;
        EXPECT_EQ(options.m_encoding, c.encoding) << c.name;
        EXPECT_EQ(options.m_paths, c.paths) << c.name;
        EXPECT_EQ(outcome.err, "") << c.name;
    }
}

TEST(ParseOptionsTest, JobsAndProgress) {
    // 1 and 1024 are the ends of the accepted range; the rows for 0 and 1025 in the Stops test
    // hold the other side of each end. The default is compared with DefaultJobs(), so no row
    // depends on its value.
    const struct {
        const char* name;
        std::vector<std::string> args;
        unsigned jobs;
        bool progress;
    } cases[] = {
        {"defaults", {"a"}, DefaultJobs(), true},
        {"one job", {"--jobs", "1", "a"}, 1, true},
        {"short form", {"-j", "8", "a"}, 8, true},
        {"the most", {"--jobs=1024", "a"}, 1024, true},
        {"no progress line", {"--no-progress", "a"}, DefaultJobs(), false},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Parse(c.args);
        ASSERT_TRUE(outcome.parsed.m_options) << c.name << ": " << outcome.err;
        EXPECT_EQ(outcome.parsed.m_options->m_nJobs, c.jobs) << c.name;
        EXPECT_EQ(outcome.parsed.m_options->m_bProgress, c.progress) << c.name;
    }
    EXPECT_GE(DefaultJobs(), 1u);
}

// A command line that ends the program without options: exit code 0 when it asked for a text, 2
// when it is wrong. outHas and errHas are parts to look for, so the wording around them may
// change.
struct StopCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* outHas;  // empty: nothing on stdout
    const char* errHas;  // empty: nothing on stderr
};

TEST(ParseOptionsTest, Stops) {
    // A usage error leaves stdout empty and says on stderr what is wrong. One bad name spoils a
    // whole list: c,cobol is refused though c is known. java=jav fails without --lang because only
    // Cpp is counted then. A second --format is an error, while --lang and --ext may repeat, as
    // the extension rows further down show.
    const StopCase cases[] = {
        {"help", {"--help"}, 0, "--format", ""},
        {"help with paths", {"-h", "src"}, 0, "--encoding", ""},
        {"version", {"--version"}, 0, "kelvane-cli 1.0.0.1\n", ""},
        {"no path", {}, 2, "", "PATH"},
        {"unknown language", {"--lang", "cobol", "a"}, 2, "", "--lang"},
        {"unknown format", {"--format", "xml", "a"}, 2, "", "--format"},
        {"unknown encoding", {"--encoding", "latin1", "a"}, 2, "", "--encoding"},
        {"unknown option", {"--fast", "a"}, 2, "", "--fast"},
        {"missing option value", {"a", "--lang"}, 2, "", "--lang"},
        {"option given twice", {"--format", "csv", "--format", "json", "a"}, 2, "", "--format"},
        {"no jobs", {"--jobs", "0", "a"}, 2, "", "--jobs"},
        {"too many jobs", {"--jobs", "1025", "a"}, 2, "", "--jobs"},
        {"jobs not a number", {"--jobs", "all", "a"}, 2, "", "--jobs"},
        {"one unknown language among several", {"--lang", "c,cobol", "a"}, 2, "", "cobol"},
        {"empty language list", {"--lang", "", "a"}, 2, "", "--lang"},
        {"extension for a language not counted", {"--ext", "java=jav", "a"}, 2, "", "java"},
        {"extension for an unknown language", {"--ext", "cobol=cob", "a"}, 2, "", "cobol"},
        {"empty extension", {"--ext", "c=", "a"}, 2, "", "--ext"},
        {"empty extension in a list", {"--ext", "hpp,,hh", "a"}, 2, "", "--ext"},
        {"an extension is no dotted name", {"--ext", "tar.gz", "a"}, 2, "", "--ext"},
        {"a lone dot", {"--ext", ".", "a"}, 2, "", "--ext"},
        {"unknown sort key", {"--sort", "size", "a"}, 2, "", "--sort"},
        {"--null without a list", {"--null", "a"}, 2, "", "--null"},
        {"--files-from without a file", {"a", "--files-from"}, 2, "", "--files-from"},
        {"--exclude without a pattern", {"a", "--exclude"}, 2, "", "--exclude"},
    };
    for (const StopCase& c : cases) {
        const Outcome outcome = Parse(c.args);
        EXPECT_FALSE(outcome.parsed.m_options) << c.name;
        EXPECT_EQ(outcome.parsed.m_nExitCode, c.exitCode) << c.name;
        // An empty expectation needs its own check: a search for an empty text succeeds at
        // position 0 of every text, so it would accept whatever was printed.
        if (*c.outHas == '\0') {
            EXPECT_EQ(outcome.out, "") << c.name;
        } else {
            EXPECT_NE(outcome.out.find(c.outHas), std::string::npos)
                << c.name << ": " << outcome.out;
        }
        if (*c.errHas == '\0') {
            EXPECT_EQ(outcome.err, "") << c.name;
        } else {
            EXPECT_NE(outcome.err.find(c.errHas), std::string::npos)
                << c.name << ": " << outcome.err;
        }
    }
}

// Returns a copy of the extensions the scan will use for the language. A language that is not
// counted gives an empty list, and so would a counted one without extensions; the test tells these
// apart by comparing the counted languages too.
std::vector<std::string> ExtensionsOf(const Options& options, Language language) {
    for (const LanguageExtensions& counted : options.m_scan.m_languages) {
        if (counted.m_language == language) {
            return counted.m_extensions;
        }
    }
    return {};
}

TEST(ParseOptionsTest, LanguagesAndExtensions) {
    using L = std::vector<Language>;
    using E = std::vector<std::string>;
    const E cpp = {"cpp", "c", "h"};
    const E basic = {"frm", "cls"};
    // With every language counted the seed's rows take their related extensions too.
    const E cppAll = {"cpp", "c", "h", "hpp", "hh", "hxx", "cc", "cxx", "inl", "ipp"};
    const E basicAll = {"frm", "cls", "bas", "ctl", "dsr", "pag", "dob"};
    L every;
    for (const LanguageRow& row : LanguageTable()) {
        every.push_back(row.m_language);
    }
    L basicFirst = every;
    // Moves the third element to the front: A, B, C, D becomes C, A, B, D. The row for basic,all,c
    // expects this order, so it relies on Basic being third in LanguageTable(); if the table's
    // order changes, these offsets must follow.
    std::rotate(basicFirst.begin(), basicFirst.begin() + 2, basicFirst.begin() + 3);
    // In basic,all,c the typed Basic keeps its first place, all adds the others in table order,
    // and c brings nothing new. An --ext without a language goes to the first language of --lang:
    // with c,basic the word .HPP ends up as hpp in the Cpp list, behind cpp, c and h.
    const struct {
        const char* name;
        std::vector<std::string> args;
        L languages;
        E cppExtensions;    // empty: C/C++ not counted
        E basicExtensions;  // empty: Basic not counted
    } cases[] = {
        {"default", {"a"}, {Language::Cpp}, cpp, {}},
        {"a list", {"--lang", "basic,c", "a"}, {Language::Basic, Language::Cpp}, cpp, basic},
        {"repeated",
         {"--lang", "java", "-l", "basic", "a"},
         {Language::Java, Language::Basic},
         {},
         basic},
        {"all, in table order", {"--lang", "all", "a"}, every, cppAll, basicAll},
        {"a name after all adds nothing",
         {"--lang", "basic,all,c", "a"},
         basicFirst,
         cppAll,
         basicAll},
        {"repeats dropped", {"--lang", "c,C/C++,cpp", "a"}, {Language::Cpp}, cpp, {}},
        {"C++ ready line",
         {"--ext", "hpp,hh,hxx,cc,cxx,inl", "a"},
         {Language::Cpp},
         {"cpp", "c", "h", "hpp", "hh", "hxx", "cc", "cxx", "inl"},
         {}},
        {"VB6 ready line",
         {"--lang", "basic", "--ext", "basic=bas,ctl", "a"},
         {Language::Basic},
         {},
         {"frm", "cls", "bas", "ctl"}},
        {"dots dropped, case folded, first language without a name",
         {"--lang", "c,basic", "--ext", ".HPP", "--ext", "Basic=.Bas", "a"},
         {Language::Cpp, Language::Basic},
         {"cpp", "c", "h", "hpp"},
         {"frm", "cls", "bas"}},
        {"a combo text before the '='",
         {"--ext", "C/C++=inl", "a"},
         {Language::Cpp},
         {"cpp", "c", "h", "inl"},
         {}},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Parse(c.args);
        ASSERT_TRUE(outcome.parsed.m_options) << c.name << ": " << outcome.err;
        const Options& options = *outcome.parsed.m_options;
        EXPECT_EQ(options.m_languages, c.languages) << c.name;
        EXPECT_EQ(ExtensionsOf(options, Language::Cpp), c.cppExtensions) << c.name;
        EXPECT_EQ(ExtensionsOf(options, Language::Basic), c.basicExtensions) << c.name;
        // The loop below indexes both lists up to the expected length, so their sizes must agree
        // first.
        ASSERT_EQ(options.m_scan.m_languages.size(), c.languages.size()) << c.name;
        for (std::size_t i = 0; i < c.languages.size(); ++i) {
            EXPECT_EQ(options.m_scan.m_languages[i].m_language, c.languages[i]) << c.name;
        }
    }
}

TEST(ParseOptionsTest, SelectionAndReport) {
    using S = std::vector<std::string>;
    // Some results differ from what was typed. --exclude-vcs adds its four folders after the typed
    // ones even when it stands first, so out comes before .git. --git without a path gives {"."},
    // while typed paths are kept. A list from --files-from removes the need for a path and leaves
    // the paths empty. A comma splits nothing in --exclude, unlike in --lang and --ext.
    const struct {
        const char* name;
        std::vector<std::string> args;
        S paths;
        S excludeFolders;
        S excludes;
        std::optional<std::string> filesFrom;
        // The rows fill these flags by position, three before the sort key and two after it. Two
        // swapped flags still compile, so keep to this order when adding a row.
        bool nullSeparated, git, summary;
        SortKey sort;
        bool reverse, showPaths;
    } cases[] = {
        {"defaults",
         {"a"},
         {"a"},
         {},
         {},
         std::nullopt,
         false,
         false,
         false,
         SortKey::Name,
         false,
         false},
        {"excludes keep their order",
         {"--exclude-dir", "build", "-e", "*_test.c", "--exclude-dir", "th*", "a"},
         {"a"},
         {"build", "th*"},
         {"*_test.c"},
         std::nullopt,
         false,
         false,
         false,
         SortKey::Name,
         false,
         false},
        {"a pattern with a comma is one pattern",
         {"--exclude", "a,b", "a"},
         {"a"},
         {},
         {"a,b"},
         std::nullopt,
         false,
         false,
         false,
         SortKey::Name,
         false,
         false},
        {"vcs folders",
         {"--exclude-vcs", "--exclude-dir", "out", "a"},
         {"a"},
         {"out", ".git", ".hg", ".svn", ".bzr"},
         {},
         std::nullopt,
         false,
         false,
         false,
         SortKey::Name,
         false,
         false},
        {"a list from standard input, no paths needed",
         {"--files-from", "-", "--null"},
         {},
         {},
         {},
         "-",
         true,
         false,
         false,
         SortKey::Name,
         false,
         false},
        {"a list and paths",
         {"-0", "--files-from=list.txt", "x"},
         {"x"},
         {},
         {},
         "list.txt",
         true,
         false,
         false,
         SortKey::Name,
         false,
         false},
        {"git in the current folder",
         {"--git"},
         {"."},
         {},
         {},
         std::nullopt,
         false,
         true,
         false,
         SortKey::Name,
         false,
         false},
        {"git under paths",
         {"--git", "a", "b"},
         {"a", "b"},
         {},
         {},
         std::nullopt,
         false,
         true,
         false,
         SortKey::Name,
         false,
         false},
        {"summary",
         {"--summary", "a"},
         {"a"},
         {},
         {},
         std::nullopt,
         false,
         false,
         true,
         SortKey::Name,
         false,
         false},
        {"sort by total, reversed",
         {"-s", "total", "-r", "a"},
         {"a"},
         {},
         {},
         std::nullopt,
         false,
         false,
         false,
         SortKey::Total,
         true,
         false},
        {"sort key in capitals",
         {"--sort", "PATH", "--paths", "a"},
         {"a"},
         {},
         {},
         std::nullopt,
         false,
         false,
         false,
         SortKey::Path,
         false,
         true},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Parse(c.args);
        ASSERT_TRUE(outcome.parsed.m_options) << c.name << ": " << outcome.err;
        const Options& options = *outcome.parsed.m_options;
        EXPECT_EQ(options.m_paths, c.paths) << c.name;
        EXPECT_EQ(options.m_scan.m_excludeFolders, c.excludeFolders) << c.name;
        EXPECT_EQ(options.m_scan.m_excludes, c.excludes) << c.name;
        EXPECT_EQ(options.m_filesFrom, c.filesFrom) << c.name;
        EXPECT_EQ(options.m_bNullSeparated, c.nullSeparated) << c.name;
        EXPECT_EQ(options.m_bGit, c.git) << c.name;
        EXPECT_EQ(options.m_bSummary, c.summary) << c.name;
        EXPECT_EQ(options.m_sort, c.sort) << c.name;
        EXPECT_EQ(options.m_bReverse, c.reverse) << c.name;
        EXPECT_EQ(options.m_bPaths, c.showPaths) << c.name;
    }
}

// The Stops rows only look for the option's name; here the error must also carry the usage line.
// That line cuts the languages short but lists the formats in full, so a new format changes the
// expected text.
TEST(ParseOptionsTest, UsageErrorShowsTheUsage) {
    const Outcome outcome = Parse({"--format", "xml", "a"});
    // The words around it follow the locale; the command line it shows does not.
    EXPECT_NE(outcome.err.find("kelvane-cli [--lang c|java|basic|...|all] [--format "
                               "table|csv|json|markdown|cloc-yaml|cloc-xml]"),
              std::string::npos)
        << outcome.err;
}

// The arguments as typed, resolved without a parse: each row's arguments beside the option an
// error concerns and its text (the source texts, as the C locale shows them), or none.
TEST(ResolveOptionsTest, Errors) {
    // Makes a row's TypedArguments inside the table: the row's lambda sets the fields it is about,
    // and the others keep their initial values.
    const auto typed = [](auto fill) {
        TypedArguments arguments;
        fill(arguments);
        return arguments;
    };
    const struct {
        const char* name;
        TypedArguments typed;
        std::optional<OptionError> error;
    } cases[] = {
        {"nothing to count", {}, OptionError{"", "缺少 PATH"}},
        {"a list is something to count", typed([](TypedArguments& a) { a.m_filesFrom = ""; }),
         std::nullopt},
        {"so is git", typed([](TypedArguments& a) { a.m_bGit = true; }), std::nullopt},
        {"no PATH comes before a wrong --ext",
         typed([](TypedArguments& a) { a.m_extensions = {"cobol=cob"}; }),
         OptionError{"", "缺少 PATH"}},
        {"extension for a language not counted", typed([](TypedArguments& a) {
             // The path lets the check get as far as --ext; without one the missing PATH is
             // reported first, as the row above shows. No language is typed, so Cpp alone is
             // counted: hpp is taken for it and java is refused.
             a.m_paths = {"a"};
             a.m_extensions = {"hpp", "java=jav"};
         }),
         OptionError{"--ext", "java 不在 --lang 的语言之中"}},
        {"the first wrong --ext is reported", typed([](TypedArguments& a) {
             a.m_paths = {"a"};
             // Both entries are wrong, and the one typed first is reported: the dot inside x.y
             // rules it out as an extension.
             a.m_extensions = {"x.y", "cobol=cob"};
         }),
         OptionError{"--ext", "x.y 中有不是扩展名的部分"}},
        {"an unknown language before the '='", typed([](TypedArguments& a) {
             a.m_paths = {"a"};
             a.m_extensions = {"cobol=cob"};
         }),
         OptionError{"--ext", "cobol=cob 中的语言未知"}},
        {"a trailing comma leaves an empty extension", typed([](TypedArguments& a) {
             a.m_paths = {"a"};
             // The comma splits the part after '=' into jav and an empty extension. Java is
             // counted in this row, so that the empty extension is the only thing wrong.
             a.m_extensions = {"java=jav,"};
             a.m_languages = {"java"};
         }),
         OptionError{"--ext", "java=jav, 中有不是扩展名的部分"}},
    };
    for (const auto& c : cases) {
        const ResolvedOptions resolved = ResolveOptions(c.typed);
        EXPECT_EQ(resolved.m_options.has_value(), !c.error.has_value()) << c.name;
        if (c.error) {
            EXPECT_EQ(resolved.m_error.m_strOption, c.error->m_strOption) << c.name;
            // The whole text is compared, unlike the parts searched for in Stops, so a change of
            // wording must be made here too.
            EXPECT_EQ(resolved.m_error.m_strText, c.error->m_strText) << c.name;
        }
    }
}

// --by-dir takes its depth after '=' only: a word behind it is a PATH, never a depth.
TEST(ParseOptionsTest, ByDirDepthOnlyAfterEquals) {
    // A typed depth runs from 1 to 1000, with 0 and 1001 refused on either side. A result of 0
    // therefore means that no depth was given, and nothing after '=' counts the same. The last
    // --by-dir wins, unlike a second --format, which is refused: after --by-dir=3 a plain --by-dir
    // sets the depth back to 0.
    const struct {
        std::vector<std::string> args;
        std::optional<unsigned> depth;  // none: a usage error naming --by-dir
        std::vector<std::string> paths;
    } cases[] = {
        {{"--by-dir", "a"}, 0u, {"a"}},
        {{"--by-dir", "2"}, 0u, {"2"}},
        {{"--by-dir=2", "a"}, 2u, {"a"}},
        {{"a", "--by-dir=1000"}, 1000u, {"a"}},
        {{"--by-dir=3", "--by-dir", "a"}, 0u, {"a"}},
        {{"--by-dir=0", "a"}, std::nullopt, {}},
        {{"--by-dir=1001", "a"}, std::nullopt, {}},
        {{"--by-dir=x", "a"}, std::nullopt, {}},
        {{"--by-dir=-1", "a"}, std::nullopt, {}},
        {{"--by-dir=", "a"}, 0u, {"a"}},
        {{"--by-dir=+2", "a"}, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Parse(c.args);
        // The rows have no names, so the first and last arguments label them; each row needs at
        // least one argument for front() and back().
        const std::string shown = c.args.front() + " " + c.args.back();
        if (!c.depth) {
            EXPECT_FALSE(outcome.parsed.m_options) << shown;
            EXPECT_EQ(outcome.parsed.m_nExitCode, kExitUsage) << shown;
            EXPECT_NE(outcome.err.find("--by-dir"), std::string::npos) << shown << outcome.err;
            continue;
        }
        ASSERT_TRUE(outcome.parsed.m_options) << shown << ": " << outcome.err;
        // The flag, not the depth, tells whether folders were asked for, since a depth of 0 is a
        // valid result too.
        EXPECT_TRUE(outcome.parsed.m_options->m_bByFolder) << shown;
        EXPECT_EQ(outcome.parsed.m_options->m_nFolderDepth, *c.depth) << shown;
        EXPECT_EQ(outcome.parsed.m_options->m_paths, c.paths) << shown;
    }
    // Without --by-dir the folder flag stays off. The word after -o is its value and not a path,
    // the opposite of how --by-dir treats the word behind it.
    const Outcome plain = Parse({"-o", "report.json", "a"});
    ASSERT_TRUE(plain.parsed.m_options) << plain.err;
    EXPECT_FALSE(plain.parsed.m_options->m_bByFolder);
    EXPECT_EQ(plain.parsed.m_options->m_outputFile, "report.json");
}

// Words are looked up without regard to case, and what was not typed keeps its default.
TEST(ResolveOptionsTest, Words) {
    TypedArguments typed;
    // Enough to make the arguments resolve. Without a path, a list or git there would be an error
    // and no options to dereference below.
    typed.m_paths = {"a"};
    Options options = *ResolveOptions(typed).m_options;
    EXPECT_EQ(options.m_format, OutputFormat::Table);
    EXPECT_EQ(options.m_sort, SortKey::Name);
    EXPECT_EQ(options.m_encoding, std::nullopt);
    EXPECT_EQ(options.m_nJobs, DefaultJobs());

    typed.m_format = "Csv";
    typed.m_sort = "COMMENT";
    typed.m_encoding = "UTF8";
    typed.m_nJobs = 3;
    typed.m_languages = {"BASIC", "c++"};
    options = *ResolveOptions(typed).m_options;
    EXPECT_EQ(options.m_format, OutputFormat::Csv);
    EXPECT_EQ(options.m_sort, SortKey::Comment);
    EXPECT_EQ(options.m_encoding, NameEncoding::Utf8);
    EXPECT_EQ(options.m_nJobs, 3u);
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(options.m_languages, (std::vector<Language>{Language::Basic, Language::Cpp}));
}

}  // namespace
}  // namespace kelvane

// The option parser's own texts come from the catalogs as the program's do: a Chinese run
// shows no English fragment of the parser's, an English run no Chinese.
#include "cli/options_parser_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "scoped_language.h"

namespace kelvane {
namespace {

struct Parsed {
    std::string m_strOut;
    std::string m_strErr;
};

Parsed Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "kelvane-cli");
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    ParseOptions(static_cast<int>(argv.size()), argv.data(), out, err);
    return {out.str(), err.str()};
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

bool AllAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
}

TEST(ParserErrorTextTest, TheParsersTextsInBothLanguages) {
    const struct {
        std::string_view m_parser;  // as CLI11 words it
        const char* m_chinese;
        const char* m_english;
    } rows[] = {
        {"The following argument was not expected: -z", "多余的参数：-z",
         "The following argument was not expected: -z"},
        {"The following arguments were not expected: --y --x", "多余的几个参数：--y --x",
         "The following arguments were not expected: --y --x"},
        {"--sort: 1 required KEY:{name,path} missing", "--sort: 缺少 1 个 KEY:{name,path} 值",
         "--sort: 1 required KEY:{name,path} missing"},
        {"--jobs: At Most 1 required but received 3", "--jobs: 最多可给 1 次，却给了 3 次",
         "--jobs: at most 1 allowed, but given 3"},
        {"--null requires --files-from", "--null 需要与 --files-from 一起用",
         "--null requires --files-from"},
        {"Could not convert: --git = x", "--git 的值无效：x", "Could not convert: --git = x"},
        {"--quiet was given a disallowed flag override", "--quiet 不取值",
         "--quiet takes no value"},
        {"Expected exactly 2 arguments to --x, got 1", "需要正好 2 个值给 --x，却给了 1 个",
         "Expected exactly 2 arguments to --x, got 1"},
        // An argument that looks like a part of the text stays whole.
        {"The following argument was not expected:  requires ", "多余的参数： requires ",
         "The following argument was not expected:  requires "},
        // None of the parser's: as they are.
        {"--ext: java 不在 --lang 的语言之中", "--ext: java 不在 --lang 的语言之中",
         "--ext: java 不在 --lang 的语言之中"},
        {"The following argument was not expected: ", "The following argument was not expected: ",
         "The following argument was not expected: "},
        {"something else", "something else", "something else"},
        {"", "", ""},
    };
    for (const auto& row : rows) {
        {
            const test::ScopedLanguage chinese("zh_CN");
            EXPECT_EQ(ParserErrorText(row.m_parser), row.m_chinese) << row.m_parser;
        }
        const test::ScopedLanguage english("en");
        EXPECT_EQ(ParserErrorText(row.m_parser), row.m_english) << row.m_parser;
    }
}

TEST(ParserErrorTextTest, WrongCommandLinesInBothLanguages) {
    const struct {
        std::vector<std::string> m_args;
        const char* m_chinese;  // the first line on standard error
        const char* m_english;
    } rows[] = {
        {{"--bogus", "a"},
         "kelvane-cli: 多余的参数：--bogus",
         "kelvane-cli: The following argument was not expected: --bogus"},
        {{"--x", "--y", "a"},
         "kelvane-cli: 多余的几个参数：--y --x",
         "kelvane-cli: The following arguments were not expected: --y --x"},
        {{"--jobs"},
         "kelvane-cli: --jobs: 缺少 1 个 N:[1-1024] 值",
         "kelvane-cli: --jobs: 1 required N:[1-1024] missing"},
        {{"--jobs", "0", "a"},
         "kelvane-cli: --jobs: 值 0 不在 1 到 1024 之间",
         "kelvane-cli: --jobs: Value 0 not in range 1 to 1024"},
        {{"--jobs", "12x", "a"},
         "kelvane-cli: --jobs: 值 12x 不在 1 到 1024 之间",
         "kelvane-cli: --jobs: Value 12x not in range 1 to 1024"},
        {{"--jobs", "99999999999999999999", "a"},
         "kelvane-cli: --jobs: 值 99999999999999999999 不在 1 到 1024 之间",
         "kelvane-cli: --jobs: Value 99999999999999999999 not in range 1 to 1024"},
        {{"-j", "2", "-j", "3", "a"},
         "kelvane-cli: --jobs: 最多可给 1 次，却给了 2 次",
         "kelvane-cli: --jobs: at most 1 allowed, but given 2"},
        {{"--sort", "size", "a"},
         "kelvane-cli: --sort: size 不在 {name,path,code,comment,blank,total} 之中",
         "kelvane-cli: --sort: size not in {name,path,code,comment,blank,total}"},
        {{"--null", "a"},
         "kelvane-cli: --null 需要与 --files-from 一起用",
         "kelvane-cli: --null requires --files-from"},
        {{"--git=x"},
         "kelvane-cli: --git 的值无效：x",
         "kelvane-cli: Could not convert: --git = x"},
        {{"--lang", "xx", "a"},
         "kelvane-cli: --lang: 未知的语言：xx",
         "kelvane-cli: --lang: unknown language: xx"},
        {{}, "kelvane-cli: 缺少 PATH", "kelvane-cli: PATH is required"},
    };
    for (const auto& row : rows) {
        const std::string shown = testing::PrintToString(row.m_args);
        {
            const test::ScopedLanguage chinese("zh_CN");
            const Parsed parsed = Parse(row.m_args);
            EXPECT_EQ(FirstLine(parsed.m_strErr), row.m_chinese) << shown;
            // Then the usage, in the same language.
            EXPECT_NE(parsed.m_strErr.find("\n用法：kelvane-cli [--lang "), std::string::npos)
                << parsed.m_strErr;
        }
        const test::ScopedLanguage english("en");
        const Parsed parsed = Parse(row.m_args);
        EXPECT_EQ(FirstLine(parsed.m_strErr), row.m_english) << shown;
        EXPECT_NE(parsed.m_strErr.find("\nUsage: kelvane-cli [--lang "), std::string::npos)
            << parsed.m_strErr;
        EXPECT_TRUE(AllAscii(parsed.m_strErr)) << parsed.m_strErr;
    }
}

// The words CLI11 would put into the help by itself: type names, labels, range and default
// words, its own descriptions of the help and version flags.
TEST(ParserErrorTextTest, TheChineseHelpHoldsNoneOfTheParsersEnglish) {
    const test::ScopedLanguage chinese("zh_CN");
    const std::string help = Parse({"--help"}).m_strOut;
    ASSERT_NE(help.find("用法: kelvane-cli [选项] [PATH...]"), std::string::npos) << help;
    for (const char* english :
         {"TEXT", "UINT", "INT ", " in [", "REQUIRED", "Needs", "Excludes", "Usage", "OPTIONS",
          "Options", "Positionals", "cores", "Print this help", "Display program version"}) {
        EXPECT_EQ(help.find(english), std::string::npos) << english << " in\n" << help;
    }
}

TEST(ParserErrorTextTest, TheEnglishHelpHoldsNoChinese) {
    const test::ScopedLanguage english("en");
    const std::string help = Parse({"--help"}).m_strOut;
    ASSERT_NE(help.find("Usage: kelvane-cli [OPTIONS] [PATH...]"), std::string::npos) << help;
    EXPECT_TRUE(AllAscii(help)) << help;
}

// The help's left column is padded by the characters' widths: each description that stays
// on its option's line starts in the same column, Chinese words before it or not.
TEST(ParserErrorTextTest, DescriptionsStartInOneColumn) {
    for (const char* language : {"zh_CN", "en"}) {
        const test::ScopedLanguage chosen(language);
        const std::string help = Parse({"--help"}).m_strOut;
        std::istringstream lines(help);
        std::size_t checked = 0;
        for (std::string line; std::getline(lines, line);) {
            // "  -x,--name WORDS   Description": an option line with its description.
            if (line.rfind("  -", 0) != 0 || line.find("   ") == std::string::npos) {
                continue;
            }
            std::size_t columns = 0;
            std::size_t pos = 0;
            // Up to the first non-blank after the run of blanks that ends the left column.
            const std::size_t gap = line.find("  ", 2);
            for (; pos < line.size() && (pos < gap || line[pos] == ' '); ++pos) {
                const auto byte = static_cast<unsigned char>(line[pos]);
                if ((byte & 0xC0) != 0x80) {
                    // A Chinese character (three UTF-8 bytes) takes two columns.
                    columns += byte >= 0xE0 ? 2 : 1;
                }
            }
            EXPECT_EQ(columns, 30U) << language << ": " << line;
            ++checked;
        }
        EXPECT_GT(checked, 5U) << language;
    }
}

}  // namespace
}  // namespace kelvane

// Messages on standard error: in the terminal's codeset on a terminal, what they quote shown
// as the table shows names there; their bytes as they are elsewhere.
#include "cli/error_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <string_view>

#include "../platform/built_locale.h"
#include "platform/console.h"
#include "platform/message_catalog.h"
#include "scoped_language.h"

namespace kelvane {
namespace {

using namespace std::string_view_literals;

// "kelvane-cli: PATH: WHY", a line as the report writes it.
std::string Line(std::string_view path, std::string_view why) {
    std::string line = "kelvane-cli: ";
    line.append(path).append(": ").append(why) += '\n';
    return line;
}

TEST(ErrorReportTest, PathMessagesForTheTerminalTheyGoTo) {
    // "没有那个文件或目录" in GBK.
    constexpr std::string_view kNoSuchFileGbk =
        "\xC3\xBB\xD3\xD0\xC4\xC7\xB8\xF6\xCE\xC4\xBC\xFE\xBB\xF2\xC4\xBF\xC2\xBC"sv;
    const struct {
        const char* m_name;
        const char* m_terminal;  // the codeset of standard error's terminal; none: a pipe
        std::string_view m_path;
        NameEncoding m_encoding;
        std::string m_expected;
    } rows[] = {
        {"a GBK name on a GBK terminal", "GBK", "\xD6\xD0\xCE\xC4.c"sv, NameEncoding::Cp936,
         Line("\xD6\xD0\xCE\xC4.c"sv, kNoSuchFileGbk)},
        {"a UTF-8 name on a GBK terminal", "GBK", "中文.c"sv, NameEncoding::Utf8,
         Line("\xD6\xD0\xCE\xC4.c"sv, kNoSuchFileGbk)},
        {"a character GBK lacks", "GBK", "\xF0\x9F\x98\x80.c"sv, NameEncoding::Utf8,
         Line("\\xF0\\x9F\\x98\\x80.c"sv, kNoSuchFileGbk)},
        {"a byte that is no GBK", "GBK", "\x81.c"sv, NameEncoding::Cp936,
         Line("\\x81.c"sv, kNoSuchFileGbk)},
        {"control bytes escaped once", "GBK", "\x1B]0;x\x07\\.c"sv, NameEncoding::Cp936,
         Line("\\x1B]0;x\\x07\\\\.c"sv, kNoSuchFileGbk)},
        {"a GBK name on a UTF-8 terminal", "UTF-8", "\xD6\xD0\xCE\xC4.c"sv, NameEncoding::Cp936,
         Line("中文.c"sv, "没有那个文件或目录")},
        {"a GBK name to a pipe keeps its bytes", nullptr, "\xD6\xD0\xCE\xC4.c"sv,
         NameEncoding::Cp936, Line("\xD6\xD0\xCE\xC4.c"sv, "没有那个文件或目录")},
        {"a UTF-8 name to a pipe", nullptr, "中\x1B.c"sv, NameEncoding::Utf8,
         Line("中\\x1B.c"sv, "没有那个文件或目录")},
    };
    const test::ScopedLanguage chinese("zh_CN");
    for (const auto& row : rows) {
        std::ostringstream err;
        {
            std::optional<MessageTerminal> terminal;
            if (row.m_terminal != nullptr) {
                terminal.emplace(err, row.m_terminal);
            }
            ReportPathError(err, row.m_path, row.m_encoding, ErrorText(ENOENT));
        }
        EXPECT_EQ(err.str(), row.m_expected) << row.m_name;
        // Once the terminal is gone, its stream keeps nothing of it.
        EXPECT_EQ(MessageTerminal::Of(err), nullptr) << row.m_name;
    }
}

// Every way a path that is not there is told has the one wording, the system's, in the
// language of the texts.
TEST(ErrorReportTest, OneWordingOfEachSystemErrorInEachLanguage) {
    const struct {
        const char* m_language;
        int m_nError;
        const char* m_expected;
    } rows[] = {
        {"zh_CN", ENOENT, "没有那个文件或目录"},
        {"zh_CN", EACCES, "权限不够"},
        {"zh_TW:en", ENOENT, "没有那个文件或目录"},  // the texts are the zh_CN ones
        {"en", ENOENT, "No such file or directory"},
        {"en", EACCES, "Permission denied"},
        {"fr", EACCES, "权限不够"},  // no catalog: the source texts, and their language
        {"zh_CN", 0, "无法读取"},
        {"en", 0, "cannot be read"},
    };
    for (const auto& row : rows) {
        const test::ScopedLanguage language(row.m_language);
        EXPECT_EQ(ErrorText(row.m_nError), row.m_expected) << row.m_language << " " << row.m_nError;
    }
}

// In a real zh_CN.GBK locale the terminal's codeset is GBK, and a message whose words come
// from the C library (which would give them in GBK by itself) arrives there whole.
TEST(ErrorReportTest, MessagesInAGbkLocale) {
    const BuiltLocale gbk("zh_CN", "GBK");
    if (!gbk.Active()) {
        GTEST_SKIP() << "localedef could not build zh_CN.GBK";
    }
    const test::ScopedLanguage chinese("zh_CN");
    ASSERT_EQ(TerminalCodeset(), "GBK");
    std::ostringstream err;
    {
        const MessageTerminal terminal(err, TerminalCodeset());
        ReportPathError(err, "\xD6\xD0.c", NameEncoding::Cp936, ErrorText(EACCES));
        ReportError(err, "内存不足");
    }
    EXPECT_EQ(err.str(),
              "kelvane-cli: \xD6\xD0.c: \xC8\xA8\xCF\xDE\xB2\xBB\xB9\xBB\n"
              "kelvane-cli: \xC4\xDA\xB4\xE6\xB2\xBB\xD7\xE3\n");
}

}  // namespace
}  // namespace kelvane

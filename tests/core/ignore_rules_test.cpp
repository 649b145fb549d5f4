#include "core/ignore_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane {
namespace {

using namespace std::string_view_literals;

// A pattern as "!glob/" with '|' before a glob matched against the name alone.
std::string Shown(const IgnorePattern& pattern) {
    return std::string(pattern.m_bNegated ? "!" : "") + (pattern.m_bNameOnly ? "|" : "") +
           pattern.m_strGlob + (pattern.m_bFoldersOnly ? "/" : "");
}

TEST(ParseIgnoreFileTest, Table) {
    using V = std::vector<std::string>;
    const struct {
        std::string_view m_bytes;
        V m_patterns;
    } rows[] = {
        {""sv, V{}},
        {"a.c"sv, V{"|a.c"}},
        {"a.c\nb/\n"sv, V{"|a.c", "|b/"}},
        {"# comment\n#\n\n\n"sv, V{}},
        {" #x \n"sv, V{"| #x"}},  // no comment; the trailing space goes, the leading stays
        {"\\#x\n"sv, V{"|\\#x"}},
        {"!keep.c\n\\!bang\n"sv, V{"!|keep.c", "|\\!bang"}},
        {"/top.c\nsrc/a.c\n/src/\n"sv, V{"top.c", "src/a.c", "src/"}},
        {"a/\n"sv, V{"|a/"}},
        {"a//\n"sv, V{"a//"}},  // only one '/' comes off: "a/" is then a path pattern
        {"/\n!\n!/\n"sv, V{}},  // nothing left to match
        {"a.c   \nb.c\\ \nc.c\\  \n"sv, V{"|a.c", "|b.c\\ ", "|c.c\\ "}},
        {"a.c \t\n"sv, V{"|a.c \t"}},  // only spaces are trimmed
        {"a.c\r\nb.c\r\n\r\n"sv, V{"|a.c", "|b.c"}},
        {"a.c\r\r\n"sv, V{"|a.c\r"}},  // one CR goes
        {"\xEF\xBB\xBF"
         "a.c\n"sv,
         V{"|a.c"}},
        {"a\0b.c\nc.c\n"sv, V{"|a", "|c.c"}},
        {"trail\\"sv, V{"|trail\\"}},
        {"**/x\na/**/b\n"sv, V{"**/x", "a/**/b"}},
    };
    for (const auto& row : rows) {
        V shown;
        for (const IgnorePattern& pattern : ParseIgnoreFile(row.m_bytes).m_patterns) {
            shown.push_back(Shown(pattern));
        }
        EXPECT_EQ(shown, row.m_patterns) << row.m_bytes;
    }
}

std::shared_ptr<const IgnoreFrame> Frame(std::shared_ptr<const IgnoreFrame> outer,
                                         std::string_view bytes, std::size_t base) {
    auto frame = std::make_shared<IgnoreFrame>();
    frame->m_pOuter = std::move(outer);
    frame->m_list = ParseIgnoreFile(bytes);
    frame->m_nBase = base;
    return frame;
}

TEST(IgnoredByGitTest, InnermostMatchingFrameDecides) {
    // The user's file, then info/exclude, then the top's .gitignore, then that of "src/".
    const auto user = Frame(nullptr, "*.log\nuser.c\n", 0);
    const auto info = Frame(user, "info.c\n!*.log\n", 0);
    const auto top = Frame(info, "*.o\n!info.c\n/build/\nsrc/gen.c\ndocs/*.c\n", 0);
    const auto src = Frame(top, "!*.o\ninner/\n/local.c\n", 4);
    const struct {
        std::string_view m_path;  // in the repository
        bool m_bFolder;
        bool m_bIgnored;
    } rows[] = {
        {"user.c", false, true},
        {"x.log", false, false},   // info/exclude takes it back from the user's file
        {"info.c", false, false},  // the .gitignore takes it back from info/exclude
        {"a.o", false, true},
        {"src/a.o", false, false},
        {"build", true, true},
        {"build", false, false},  // a file named build
        {"src/build", true, false},
        {"src/gen.c", false, true},
        {"src/inner", true, true},
        {"src/deep/inner", true, true},
        {"src/local.c", false, true},
        {"src/deep/local.c", false, false},
        {"docs/a.c", false, true},
        {"docs/sub/a.c", false, false},
        {"plain.c", false, false},
    };
    for (const auto& row : rows) {
        const std::string path(row.m_path);
        const std::size_t slash = path.rfind('/');
        const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
        const IgnoreFrame& innermost = path.starts_with("src/") ? *src : *top;
        EXPECT_EQ(IgnoredByGit(innermost, path, nameStart, row.m_bFolder), row.m_bIgnored)
            << row.m_path << (row.m_bFolder ? "/" : "");
    }
}

}  // namespace
}  // namespace kelvane

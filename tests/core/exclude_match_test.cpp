#include "core/exclude_match.h"

#include <gtest/gtest.h>

#include <string_view>

namespace kelvane {
namespace {

using namespace std::string_view_literals;

constexpr ExcludeOption kDir = ExcludeOption::Folder;
constexpr ExcludeOption kAny = ExcludeOption::Item;

TEST(MatchExcludeTest, Table) {
    const struct {
        std::string_view m_pattern;
        ExcludeOption m_option;
        std::string_view m_relative;  // the name is its last part
        bool m_bFolder;
        bool m_bExcluded;
    } rows[] = {
        // Without a '/': the name, and for --exclude the relative path too, as always.
        {"third*"sv, kDir, "src/thirdparty"sv, true, true},
        {"third*"sv, kDir, "src/thirdparty"sv, false, false},
        {"src*"sv, kDir, "src/thirdparty"sv, true, false},
        {"third*"sv, kAny, "src/thirdparty"sv, false, true},
        {"src*"sv, kAny, "src/thirdparty"sv, false, true},  // '*' takes the '/'
        {"s?c"sv, kAny, "src"sv, true, true},
        // A '/' inside: the path below the argument.
        {"src/thirdparty"sv, kDir, "src/thirdparty"sv, true, true},
        {"src/thirdparty"sv, kDir, "lib/src/thirdparty"sv, true, false},
        {"src/thirdparty"sv, kAny, "src/thirdparty"sv, false, true},
        {"src/*"sv, kAny, "src/a/b.c"sv, false, true},
        {"*/thirdparty"sv, kDir, "a/b/thirdparty"sv, true, true},
        // A trailing '/': folders only.
        {"src/thirdparty/"sv, kAny, "src/thirdparty"sv, true, true},
        {"src/thirdparty/"sv, kAny, "src/thirdparty"sv, false, false},
        {"src/thirdparty/"sv, kDir, "src/thirdparty"sv, true, true},
        {"src/thirdparty//"sv, kAny, "src/thirdparty"sv, true, true},
        {"build/"sv, kDir, "a/build"sv, true, true},  // no '/' but the last: any depth
        {"build/"sv, kAny, "a/build"sv, true, true},
        {"build/"sv, kAny, "a/build"sv, false, false},
        // A leading "./" or '/': anchored at the argument.
        {"./src/thirdparty"sv, kAny, "src/thirdparty"sv, false, true},
        {"./src/thirdparty"sv, kDir, "src/thirdparty"sv, true, true},
        {"./build"sv, kDir, "build"sv, true, true},
        {"./build"sv, kDir, "a/build"sv, true, false},
        {"./build"sv, kAny, "a/build"sv, false, false},
        {"/build"sv, kAny, "build"sv, false, true},
        {"/build"sv, kAny, "a/build"sv, false, false},
        {"././build/"sv, kDir, "build"sv, true, true},
        {"./"sv, kAny, "a"sv, true, false},
        {"/"sv, kDir, "a"sv, true, false},
        // "../" never names a path below the argument.
        {"../src"sv, kAny, "src"sv, true, false},
        // An escaped '/' is still a '/'.
        {"src\\/x"sv, kAny, "src/x"sv, false, true},
    };
    for (const auto& row : rows) {
        const std::size_t slash = row.m_relative.rfind('/');
        const std::string_view name =
            slash == std::string_view::npos ? row.m_relative : row.m_relative.substr(slash + 1);
        EXPECT_EQ(MatchExclude(row.m_pattern, row.m_option, name, row.m_relative, row.m_bFolder,
                               NameEncoding::Utf8),
                  row.m_bExcluded)
            << row.m_pattern << " on " << row.m_relative << (row.m_bFolder ? "/" : "");
    }
}

TEST(MatchExcludeTest, SlashIsNeverHalfOfADoubleByteCharacter) {
    // 0x5C ('\') can be the trail byte of a cp936 pair; '/' (0x2F) never is.
    EXPECT_TRUE(MatchExclude("\xD6\xD0/\x81\x5C/"sv, kAny, "\x81\x5C"sv, "\xD6\xD0/\x81\x5C"sv,
                             true, NameEncoding::Cp936));
    EXPECT_FALSE(MatchExclude("\xD6\xD0/\x81\x5C/"sv, kAny, "\x81\x5C"sv, "\xD6\xD0/\x81\x5C"sv,
                              false, NameEncoding::Cp936));
}

}  // namespace
}  // namespace kelvane

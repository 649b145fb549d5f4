/*
 * Checks how ignore rules are set up before a folder is walked: ReadIgnoreSettings takes
 * excludesFile and ignoreCase out of git config text, and StartIgnoreRules gathers the rules in
 * force at the scanned folder. The tests of the latter first fill a FakeIgnoreFiles with folders,
 * file texts, real paths or shortages, then pass it in. Most of them query the returned
 * IgnoreStart through Ignored, which joins the frame's prefix to a name and asks IgnoredByGit.
 */
#include "core/ignore_sources.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "tests/core/fake_ignore_files.h"

namespace kelvane {
namespace {

using namespace std::string_view_literals;

// Section and key names match in any case, and a later value replaces an earlier one. Quotes keep
// a ';' inside the value, and a backslash at a line end joins the next line, so "/a" and "/b" give
// "/a/b". A "~/" stays as written here; it is StartIgnoreRules that resolves it.
TEST(ReadIgnoreSettingsTest, Table) {
    // An unset value differs from an empty one: nullopt means the text never gave the key in a
    // plain [core] section.
    const std::optional<std::string> none;
    const struct {
        std::string_view m_config;
        std::optional<std::string> m_excludesFile;
        std::optional<bool> m_ignoreCase;
    } rows[] = {
        {"[core]\n\texcludesFile = ~/x\n"sv, "~/x", std::nullopt},
        {"[Core]\nExcludesFile=/a b\n"sv, "/a b", std::nullopt},
        {"[core]\nexcludesfile = \"/q;uo\\\"ted\" ; comment\n"sv, "/q;uo\"ted", std::nullopt},
        {"[core]\n\texcludesFile = /x # comment\n"sv, "/x", std::nullopt},
        {"[core]\nexcludesFile = /x   \r\n"sv, "/x", std::nullopt},
        {"[core]\nexcludesFile = /a\\\n/b\n"sv, "/a/b", std::nullopt},
        {"[core]\nexcludesFile = a\\\\b\n"sv, "a\\b", std::nullopt},
        {"[core] excludesFile = /same-line\n"sv, "/same-line", std::nullopt},
        {"[core \"sub\"]\nexcludesFile = /no\n"sv, none, std::nullopt},
        {"[core.sub]\nexcludesFile = /no\n"sv, none, std::nullopt},
        {"[user]\nexcludesFile = /no\n[core]\n"sv, none, std::nullopt},
        {"[core]\nexcludesFile = /first\n[core]\nexcludesFile = /second\n"sv, "/second",
         std::nullopt},
        {"; a comment\n# another\n[core]\n\tignorecase\n"sv, none, true},
        {"[core]\nignoreCase = false\n"sv, none, false},
        {"[core]\nignoreCase = 1\n"sv, none, true},
        {"[core]\nignoreCase = 0\n"sv, none, false},
        {"[core]\nignoreCase = Yes\n"sv, none, true},
        {"[core\nexcludesFile = /broken\n"sv, none, std::nullopt},
    };
    for (const auto& row : rows) {
        // A fresh object for each row, since the reader fills in what it is handed and a value
        // from the row before could otherwise remain.
        IgnoreSettings settings;
        ReadIgnoreSettings(row.m_config, settings);
        EXPECT_EQ(settings.m_excludesFile, row.m_excludesFile) << row.m_config;
        EXPECT_EQ(settings.m_ignoreCase, row.m_ignoreCase) << row.m_config;
    }
}

// Whether the rules a start gives ignore the item at `path` below the scanned folder.
bool Ignored(const IgnoreStart& start, const std::string& below, bool isFolder = false) {
    // The frame is dereferenced unchecked, so the start must hold one.
    const IgnoreFrame& frame = *start.m_pFrame;
    const std::string path = frame.m_strPrefix + below;
    const std::size_t slash = path.rfind('/');
    // The name begins after the last '/': "src/lib/" and "x.c" give "src/lib/x.c" with the name at
    // 8. Without a slash, as at the repository's top or outside one, it begins at 0.
    return IgnoredByGit(frame, path, slash == std::string::npos ? 0 : slash + 1, isFolder);
}

// Patterns keep the base of the file they stand in. "src/lib/x.c" in the top file reaches the
// scanned folder, "/top.c" stays tied to /w/r and so misses src/lib/top.c, and "*.h" from src/
// applies at any depth below it.
TEST(StartIgnoreRulesTest, RulesAboveTheScannedFolderApply) {
    FakeIgnoreFiles files;
    files.m_folders = {"/w/r/.git"};
    files.m_files = {
        {"/w/r/.gitignore", "src/lib/x.c\n/top.c\n"}, {"/w/r/src/.gitignore", "*.h\n"},
        {"/w/r/src/lib/.gitignore", "own.c\n"},  // the walk reads the scanned folder's own
        {"/w/r/.git/info/exclude", "i.c\n"},          {"/home/u/.config/git/ignore", "u.c\n"},
    };
    const IgnoreStart start = StartIgnoreRules("/w/r/src/lib", files);
    // ASSERT, not EXPECT: the lines below dereference the frame, so the test has to stop here on
    // null.
    ASSERT_NE(start.m_pFrame, nullptr);
    EXPECT_FALSE(start.m_bIgnored);
    EXPECT_EQ(start.m_pFrame->m_strPrefix, "src/lib/");
    EXPECT_TRUE(Ignored(start, "x.c"));
    EXPECT_TRUE(Ignored(start, "deep/a.h"));
    EXPECT_TRUE(Ignored(start, "i.c"));
    EXPECT_TRUE(Ignored(start, "u.c"));
    EXPECT_FALSE(Ignored(start, "top.c"));
    EXPECT_FALSE(Ignored(start, "own.c"));
    EXPECT_FALSE(Ignored(start, "a.c"));
}

// "build/" names only the folder itself, so /r/build/sub is ignored through its parent. Each
// folder on the way down from the repository's top has to be tested, not just the last.
TEST(StartIgnoreRulesTest, FolderBelowAnIgnoredOneIsIgnored) {
    FakeIgnoreFiles files;
    files.m_folders = {"/r/.git"};
    files.m_files = {{"/r/.gitignore", "build/\n"}};
    EXPECT_TRUE(StartIgnoreRules("/r/build/sub", files).m_bIgnored);
    EXPECT_TRUE(StartIgnoreRules("/r/build", files).m_bIgnored);
    EXPECT_FALSE(StartIgnoreRules("/r/src", files).m_bIgnored);
    EXPECT_FALSE(StartIgnoreRules("/r", files).m_bIgnored);
}

// With no .git at /t/src or above, /t/.gitignore has no say and the prefix stays empty.
TEST(StartIgnoreRulesTest, OutsideARepositoryOnlyTheUsersFileApplies) {
    FakeIgnoreFiles files;
    files.m_files = {{"/t/.gitignore", "t.c\n"}, {"/home/u/.config/git/ignore", "u.c\n"}};
    const IgnoreStart start = StartIgnoreRules("/t/src", files);
    EXPECT_EQ(start.m_pFrame->m_strPrefix, "");
    EXPECT_TRUE(Ignored(start, "u.c"));
    EXPECT_FALSE(Ignored(start, "t.c"));
}

// Here .git is a file whose gitdir line leads to /w/r/.git/worktrees/wt. The "../.." in commondir
// leads from there to /w/r/.git, whose info/exclude and config serve the worktree as well.
TEST(StartIgnoreRulesTest, LinkedWorktreeReadsTheCommonInfoExclude) {
    FakeIgnoreFiles files;
    files.m_folders = {"/w/r/.git"};
    files.m_files = {
        {"/w/wt/.git", "gitdir: /w/r/.git/worktrees/wt\n"},
        {"/w/r/.git/worktrees/wt/commondir", "../..\n"},
        {"/w/r/.git/worktrees/wt/../../info/exclude", "shared.c\n"},
        {"/w/r/.git/worktrees/wt/../../config", "[core]\n\tignorecase = true\n"},
    };
    const IgnoreStart start = StartIgnoreRules("/w/wt", files);
    EXPECT_TRUE(Ignored(start, "shared.c"));
    // Matches "shared.c" only because the common config sets ignorecase.
    EXPECT_TRUE(Ignored(start, "SHARED.C"));
    EXPECT_FALSE(Ignored(start, "a.c"));
}

// The repository's config goes before ~/.gitconfig, and that before the XDG config; the default
// git/ignore file counts when none of them names another. The relative "local-ignore" is found
// from the repository's top, /r.
TEST(StartIgnoreRulesTest, ExcludesFileFromTheSettings) {
    const struct {
        const char* m_name;
        std::optional<std::string> m_configHome;
        std::map<std::string, std::string> m_files;
        std::string m_ignored;  // the one of "x.c", "y.c", "z.c" that is ignored
    } rows[] = {
        {"the default under ~/.config",
         std::nullopt,
         {{"/home/u/.config/git/ignore", "x.c\n"}},
         "x.c"},
        {"the default under $XDG_CONFIG_HOME",
         "/xdg",
         {{"/xdg/git/ignore", "y.c\n"}, {"/home/u/.config/git/ignore", "x.c\n"}},
         "y.c"},
        {"an empty $XDG_CONFIG_HOME is not set",
         "",
         {{"/git/ignore", "y.c\n"}, {"/home/u/.config/git/ignore", "x.c\n"}},
         "x.c"},
        {"~/.gitconfig names it",
         std::nullopt,
         {{"/home/u/.gitconfig", "[core]\nexcludesFile = ~/mine\n"},
          {"/home/u/mine", "z.c\n"},
          {"/home/u/.config/git/ignore", "x.c\n"}},
         "z.c"},
        {"~/.gitconfig wins over the XDG config",
         "/xdg",
         {{"/xdg/git/config", "[core]\nexcludesFile = /a\n"},
          {"/home/u/.gitconfig", "[core]\nexcludesFile = /b\n"},
          {"/a", "x.c\n"},
          {"/b", "y.c\n"}},
         "y.c"},
        {"the repository's config wins",
         std::nullopt,
         {{"/home/u/.gitconfig", "[core]\nexcludesFile = /a\n"},
          {"/r/.git/config", "[core]\nexcludesFile = local-ignore\n"},
          {"/a", "x.c\n"},
          {"/r/local-ignore", "z.c\n"}},
         "z.c"},
    };
    for (const auto& row : rows) {
        FakeIgnoreFiles files;
        files.m_folders = {"/r/.git"};
        files.m_configHome = row.m_configHome;
        files.m_files = row.m_files;
        const IgnoreStart start = StartIgnoreRules("/r", files);
        // All three names are tried, so a row also fails when a file that should have lost is read
        // along with the winner.
        for (const char* name : {"x.c", "y.c", "z.c"}) {
            EXPECT_EQ(Ignored(start, name), name == row.m_ignored) << row.m_name << ": " << name;
        }
    }
}

// A shortage on a file above the scanned folder has to reach the caller, as the rules gathered may
// then be incomplete.
TEST(StartIgnoreRulesTest, ShortageIsTold) {
    FakeIgnoreFiles files;
    files.m_folders = {"/r/.git"};
    files.m_shortages = {"/r/.gitignore"};
    EXPECT_TRUE(StartIgnoreRules("/r/src", files).m_bShortage);
    EXPECT_FALSE(StartIgnoreRules("/r", files).m_bShortage);  // the walk reads that one
}

// "link" has no repository above it by its own spelling. Resolved to /r/src it gets the prefix
// "src/", and "a.c" becomes "src/a.c", which the anchored "/src/a.c" matches.
TEST(StartIgnoreRulesTest, RealPathDecidesTheRepository) {
    FakeIgnoreFiles files;
    files.m_folders = {"/r/.git"};
    files.m_real = {{"link", "/r/src"}};
    files.m_files = {{"/r/.gitignore", "/src/a.c\n"}};
    const IgnoreStart start = StartIgnoreRules("link", files);
    EXPECT_EQ(start.m_pFrame->m_strPrefix, "src/");
    EXPECT_TRUE(Ignored(start, "a.c"));
}

}  // namespace
}  // namespace kelvane

/*
 * Tests which files a folder scan takes and the order it gives them in, using in-memory folder
 * trees served through fake FolderEnumerator classes. A scan drives an enumerator through
 * OpenRoot, OpenChild and Close, and the fakes record those calls, so that a test can check both
 * the paths found and how the walk behaved. Name matching and exclude patterns are first tried on
 * bare strings, then through whole scans. The parallel scan is held against a single walk of the
 * same tree, which serves as the expected result. The last tests add ignore files, supplied by
 * FakeIgnoreFiles under full paths that have to agree with the tree's listings.
 */
#include "core/folder_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/language.h"
#include "tests/core/fake_ignore_files.h"

namespace kelvane {
namespace {

using namespace std::string_view_literals;

// One file name in one encoding, with the answer expected for each of three languages. The
// encoding matters because it decides whether a byte such as "c" stands for itself or is the
// second half of a double-byte character.
struct MatchRow {
    std::string_view m_name;
    NameEncoding m_encoding;
    bool m_bCpp;
    bool m_bJava;
    bool m_bBasic;
};

// The extension is what follows the last dot, compared without regard to case, so "archive.tar.c"
// is a C file and "c.txt" is not. A name without a dot counts as an extension itself: "c" and
// "FRM" match, "README" does not. "notes." has an empty extension and matches nothing. The literal
// "x.\x81" is split from the "c" after it because a hex escape takes in as many hex digits as
// follow, and "c" is one.
const MatchRow kMatchRows[] = {
    {"main.c"sv, NameEncoding::Cp936, true, false, false},
    {"Main.CPP"sv, NameEncoding::Cp936, true, false, false},
    {"util.h"sv, NameEncoding::Cp936, true, false, false},
    {"X.H"sv, NameEncoding::Cp936, true, false, false},
    {"util.hpp"sv, NameEncoding::Cp936, false, false, false},
    {"a.cc"sv, NameEncoding::Cp936, false, false, false},
    {"a.cxx"sv, NameEncoding::Cp936, false, false, false},
    {"notes.txt"sv, NameEncoding::Cp936, false, false, false},
    {"App.java"sv, NameEncoding::Cp936, false, true, false},
    {"APP.JAVA"sv, NameEncoding::Cp936, false, true, false},
    {"App.class"sv, NameEncoding::Cp936, false, false, false},
    {"App.jav"sv, NameEncoding::Cp936, false, false, false},
    {"Form1.frm"sv, NameEncoding::Cp936, false, false, true},
    {"Class1.CLS"sv, NameEncoding::Cp936, false, false, true},
    {"Module1.bas"sv, NameEncoding::Cp936, false, false, false},
    {"c"sv, NameEncoding::Cp936, true, false, false},
    {"java"sv, NameEncoding::Cp936, false, true, false},
    {"FRM"sv, NameEncoding::Cp936, false, false, true},
    {"README"sv, NameEncoding::Cp936, false, false, false},
    {".h"sv, NameEncoding::Cp936, true, false, false},
    {"notes."sv, NameEncoding::Cp936, false, false, false},
    {""sv, NameEncoding::Cp936, false, false, false},
    {"archive.tar.c"sv, NameEncoding::Cp936, true, false, false},
    {"c.txt"sv, NameEncoding::Cp936, false, false, false},
    {"\xD6\xD0.c"sv, NameEncoding::Cp936, true, false, false},
    // A full stop is never a trail byte: the lead byte before it stands alone.
    {"x\x81.c"sv, NameEncoding::Cp936, true, false, false},
    {"x\x81.c"sv, NameEncoding::Utf8, true, false, false},
    {"caf\xE9.c"sv, NameEncoding::SingleByte, true, false, false},
    // The "c" is the trail byte of a pair: the name has no dot before a "c".
    {"x.\x81"
     "c"sv,
     NameEncoding::Cp936, false, false, false},
    // A full-width c is not the letter c.
    {"a.\xA3\xE3"sv, NameEncoding::Cp936, false, false, false},
    {"\xE4\xB8\xAD.Java"sv, NameEncoding::Utf8, false, true, false},
};

// Asks about all three languages for every row, so a name that one language takes is also shown to
// be refused by the other two.
TEST(MatchesLanguageTest, Table) {
    for (const MatchRow& row : kMatchRows) {
        EXPECT_EQ(HasLanguageExtension(row.m_name, Language::Cpp, row.m_encoding), row.m_bCpp)
            << row.m_name;
        EXPECT_EQ(HasLanguageExtension(row.m_name, Language::Java, row.m_encoding), row.m_bJava)
            << row.m_name;
        EXPECT_EQ(HasLanguageExtension(row.m_name, Language::Basic, row.m_encoding), row.m_bBasic)
            << row.m_name;
    }
}

// The language is made by a cast from a number. "main.c" is a name that Cpp takes, so a false
// answer here comes from the language and not from the name.
TEST(MatchesLanguageTest, UnknownLanguageMatchesNothing) {
    EXPECT_FALSE(HasLanguageExtension("main.c", static_cast<Language>(7), NameEncoding::Cp936));
}

// An in-memory tree keyed by the path below the root ("" is the root, "sub/deep" a folder two
// levels down). It checks that the walk keeps to the protocol: every Close matches an open
// folder, and nothing is opened that is not a listed folder.
class FakeEnumerator final : public FolderEnumerator {
  public:
    // Takes the tree by value and keeps it, so a test can write the tree in place. The separator
    // is what the walk is told to join paths with; the keys of the tree use '/' whatever it is.
    explicit FakeEnumerator(std::map<std::string, std::vector<FolderItem>> tree,
                            char separator = '/')
        : m_tree(std::move(tree)), m_separator(separator) {}

    // The path is recorded but plays no part in the lookup: any root path opens the folder under
    // the key "". That lets a test vary the root's spelling and still get the same tree.
    bool OpenRoot(const std::string& path, std::vector<FolderItem>& items) override {
        m_rootPaths.push_back(path);
        return Open("", items);
    }
    // The name is taken relative to the innermost open folder, so a child opened after the wrong
    // number of Close calls would be looked up under the wrong parent. With "sub" open, "deep"
    // becomes "sub/deep"; directly below the root the key is the bare name, with no leading slash.
    bool OpenChild(std::string_view name, std::vector<FolderItem>& items) override {
        if (m_open.empty()) {
            ++m_nProtocolErrors;
            return false;
        }
        const std::string& parent = m_open.back();
        return Open(parent.empty() ? std::string(name) : parent + "/" + std::string(name), items);
    }
    // Closes the innermost folder, so folders have to be closed in the reverse of the order they
    // were opened in. The flag set here tells InnermostReadable that the walk has come back up to
    // a parent.
    void Close() override {
        if (m_open.empty()) {
            ++m_nProtocolErrors;
            return;
        }
        m_open.pop_back();
        m_bChildClosed = true;
    }
    char Separator() const override { return m_separator; }
    // Turns false once a sub-folder has been closed and the folder that is now innermost is named
    // in m_untrusted. Until then the folder reads normally, and a later successful open resets the
    // state, because Open clears m_bChildClosed.
    bool InnermostReadable() const override {
        return !(m_bChildClosed && !m_open.empty() && m_untrusted.count(m_open.back()) != 0);
    }

    // Folders that turn untrustworthy once one of their sub-folders has been closed.
    std::set<std::string> m_untrusted;
    std::vector<std::string> m_opened;  // every folder opened, in order
    std::vector<std::string> m_rootPaths;
    // Keys of the folders open at the moment, innermost last. A finished scan has to leave it
    // empty, which Scan checks.
    std::vector<std::string> m_open;
    // Raised when OpenChild or Close is called with no folder open. It is not reset between scans
    // that share a fake.
    int m_nProtocolErrors = 0;

  private:
    // A folder that its parent lists but that has no key of its own in the tree cannot be opened;
    // this is how the tests make unreadable folders. On failure the items are left empty and
    // nothing is pushed, so the walk must not call Close for a folder that failed to open.
    bool Open(const std::string& key, std::vector<FolderItem>& items) {
        items.clear();
        const auto found = m_tree.find(key);
        if (found == m_tree.end()) {
            return false;  // unreadable
        }
        // Copies the listing, so the walk may sort or change it and a second scan of the same fake
        // still sees the original order.
        items = found->second;
        m_open.push_back(key);
        m_opened.push_back(key);
        m_bChildClosed = false;
        return true;
    }

    std::map<std::string, std::vector<FolderItem>> m_tree;
    char m_separator;
    bool m_bChildClosed = false;
};

// This and the two helpers below build one listing item of each kind, to keep the trees in the
// tests readable.
FolderItem File(std::string name) {
    return {std::move(name), ItemKind::File};
}
FolderItem Folder(std::string name) {
    return {std::move(name), ItemKind::Folder};
}
FolderItem Link(std::string name) {
    return {std::move(name), ItemKind::FolderLink};
}

// Keeps the order of the entries, since most comparisons below are about order as much as content.
std::vector<std::string> Paths(const FoundFiles& entries) {
    std::vector<std::string> paths;
    for (const FileRef& entry : entries) {
        paths.push_back(entry.Path());
    }
    return paths;
}

// Runs one scan and also checks that the walk used the enumerator properly, so each test that goes
// through here tests that as well. The files are read as Cp936 names, which matters for the roots
// and names that hold bytes above 0x7F.
std::vector<std::string> Scan(FakeEnumerator& fake, Language language,
                              const std::string& root = "/r") {
    FoundFiles found;
    ScanFolder(root, language, NameEncoding::Cp936, fake, found);
    EXPECT_EQ(fake.m_nProtocolErrors, 0);
    EXPECT_TRUE(fake.m_open.empty()) << "folders left open";
    return Paths(found);
}

// The root lists "b.c" before "a.c", and "." and ".." among its folders. Sorted, the root gives
// a.c, b.c and then sub; inside sub, "deep" comes before "util.c", so its x.h is found before the
// files of sub itself.
TEST(ScanFolderTest, DepthFirstInByteOrderOfNames) {
    FakeEnumerator fake({
        {"", {File("b.c"), Folder("."), Folder("sub"), Folder(".."), File("a.c")}},
        {"sub", {File("util.c"), Folder("deep"), File("z.h")}},
        {"sub/deep", {File("x.h")}},
    });
    EXPECT_EQ(Scan(fake, Language::Cpp),
              (std::vector<std::string>{"/r/a.c", "/r/b.c", "/r/sub/deep/x.h", "/r/sub/util.c",
                                        "/r/sub/z.h"}));
    // Shows that "." and ".." were not opened. Following them would have taken the walk back to
    // folders it was already in.
    EXPECT_EQ(fake.m_opened, (std::vector<std::string>{"", "sub", "sub/deep"}));
}

// The order a platform lists a folder in differs between file systems and machines; the
// walk takes names in byte order (upper case before lower, bytes above 0x7F last), so that
// equal names found in several folders stand in one order everywhere.
TEST(ScanFolderTest, ListingOrderDoesNotMatter) {
    // Three orders of the same four items. In byte order they are B (0x42), a (0x61), util.c
    // (0x75) and the name that begins with 0xC3.
    const std::vector<std::vector<FolderItem>> listings = {
        {File("util.c"), Folder("B"), Folder("a"), Folder("\xC3\xA9")},
        {Folder("\xC3\xA9"), Folder("a"), File("util.c"), Folder("B")},
        {Folder("a"), Folder("B"), Folder("\xC3\xA9"), File("util.c")},
    };
    for (const auto& listing : listings) {
        FakeEnumerator fake({
            {"", listing},
            {"a", {File("util.c")}},
            {"B", {File("util.c")}},
            {"\xC3\xA9", {File("util.c")}},
        });
        FileList list(NameEncoding::Utf8);
        ScanFolderIntoList("/r", Language::Cpp, fake, list);
        std::vector<std::string> paths;
        for (const FileEntry& entry : list.Entries()) {
            paths.push_back(entry.Path());
        }
        // The walk finds the four files in the order B, a, the root, \xC3\xA9. The list puts a
        // file found later ahead of those with the same name, so the expected paths are that order
        // reversed.
        EXPECT_EQ(paths, (std::vector<std::string>{"/r/\xC3\xA9/util.c", "/r/util.c", "/r/a/util.c",
                                                   "/r/B/util.c"}));
    }
}

// Names that agree in their first eight bytes or more, or differ only past them, still come
// in byte order, whatever order they are listed in.
TEST(ScanFolderTest, LongSharedPrefixesInByteOrder) {
    // Neighbours differ at chosen places. "abcdefg.c" and "abcdefgh.c" part at the eighth byte,
    // where '.' (0x2E) is below 'h'. "abcdefgh10.c" comes before "abcdefgh2.c" because digits are
    // compared as bytes and not as numbers. The two sixteen-letter names part only at their last
    // letter, and 0xC3 and 0xFF sort above the ASCII letters, so they must be compared as unsigned
    // bytes.
    const std::vector<std::string> inOrder = {
        "ABCDEFGH.c",         "abcdefg.c",          "abcdefgh.c",
        "abcdefgh10.c",       "abcdefgh2.c",        "abcdefghijklmnop.c",
        "abcdefghijklmnoq.c", "abcdefgh\xC3\xA9.c", "\xFF.c"};
    std::vector<std::string> expected;
    expected.reserve(inOrder.size());
    for (const std::string& name : inOrder) {
        expected.push_back("/r/" + name);
    }
    // Nine names rotated by 0, 2, 4, 6 and 8, each forwards and reversed, give ten listings, and
    // every one has to scan to the same result.
    for (std::size_t rotation = 0; rotation < inOrder.size(); rotation += 2) {
        for (const bool reversed : {false, true}) {
            std::vector<std::string> names = inOrder;
            std::rotate(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(rotation),
                        names.end());
            if (reversed) {
                std::reverse(names.begin(), names.end());
            }
            std::vector<FolderItem> listing;
            listing.reserve(names.size());
            for (const std::string& name : names) {
                listing.push_back(File(name));
            }
            FakeEnumerator fake({{"", listing}});
            EXPECT_EQ(Scan(fake, Language::Cpp), expected)
                << "rotated by " << rotation << (reversed ? ", reversed" : "");
        }
    }
}

// The folders "src.c", "java" and "c" have names that would match as files. They must be searched
// for what is in them and must not turn up as results themselves; "c" is empty, so a path ending
// in it could only be the folder.
TEST(ScanFolderTest, FoldersAreSearchedNeverListed) {
    FakeEnumerator fake({
        {"", {Folder("src.c"), Folder("java"), Folder("c"), File("Main.java")}},
        {"src.c", {File("e.c"), File("App.java")}},
        {"java", {File("Deep.JAVA")}},
        {"c", {}},
    });
    EXPECT_EQ(Scan(fake, Language::Cpp), (std::vector<std::string>{"/r/src.c/e.c"}));
    // 'M' is below the lower-case letters, so Main.java comes first, followed by what is in the
    // folders "java" and "src.c".
    EXPECT_EQ(Scan(fake, Language::Java),
              (std::vector<std::string>{"/r/Main.java", "/r/java/Deep.JAVA", "/r/src.c/App.java"}));
}

// "loop.c" has a listing of its own, so if the walk entered the link, inside.c would show up. The
// name also ends in ".c", so a link mistaken for a file would show up too.
TEST(ScanFolderTest, FolderLinksAreNeitherSearchedNorListed) {
    FakeEnumerator fake({
        {"", {Link("loop.c"), File("a.c")}},
        {"loop.c", {File("inside.c")}},
    });
    EXPECT_EQ(Scan(fake, Language::Cpp), (std::vector<std::string>{"/r/a.c"}));
    EXPECT_EQ(fake.m_opened, (std::vector<std::string>{""}));
}

// "locked" and "gone" have no key in the tree and fail to open. The walk goes on to the items
// after them, and the report counts two unreadable folders but no shortages.
TEST(ScanFolderTest, UnreadableFoldersArePassedOver) {
    FakeEnumerator fake({
        {"", {File("a.c"), Folder("locked"), Folder("open"), File("b.c"), Folder("gone")}},
        {"open", {File("c.c")}},
    });
    EXPECT_EQ(Scan(fake, Language::Cpp),
              (std::vector<std::string>{"/r/a.c", "/r/b.c", "/r/open/c.c"}));
    FoundFiles found;
    const ScanReport report = ScanFolder("/r", Language::Cpp, NameEncoding::Utf8, fake, found);
    EXPECT_TRUE(report.m_bRootOpened);
    EXPECT_EQ(report.m_nUnreadableFolders, 2u);
    EXPECT_TRUE(report.m_shortages.empty());

    // An empty tree lacks even the key "", so the root itself fails to open. The result is as
    // empty as for a folder without matches, and m_bRootOpened is what tells the two cases apart.
    FakeEnumerator unreadableRoot({});
    EXPECT_TRUE(Scan(unreadableRoot, Language::Cpp).empty());
    EXPECT_FALSE(
        ScanFolder("/r", Language::Cpp, NameEncoding::Utf8, unreadableRoot, found).m_bRootOpened);
}

// In byte order the root gives a.c, b.c, sub, sub2. When sub has been closed the root is no longer
// readable, so sub2 is dropped, while what was found up to then is kept. The root then counts as
// one unreadable folder.
TEST(ScanFolderTest, UntrustedFolderDropsItsRemainingItems) {
    FakeEnumerator fake({
        {"", {File("a.c"), Folder("sub"), File("b.c"), Folder("sub2")}},
        {"sub", {File("x.c")}},
        {"sub2", {File("y.c")}},
    });
    fake.m_untrusted = {""};
    EXPECT_EQ(Scan(fake, Language::Cpp),
              (std::vector<std::string>{"/r/a.c", "/r/b.c", "/r/sub/x.c"}));
    // Checked ahead of the second scan below, because m_opened goes on growing over the life of
    // the fake.
    EXPECT_EQ(fake.m_opened, (std::vector<std::string>{"", "sub"}));
    FoundFiles found;
    EXPECT_EQ(ScanFolder("/r", Language::Cpp, NameEncoding::Utf8, fake, found).m_nUnreadableFolders,
              1u);
}

// Folders that could not be opened for want of descriptors are told apart, with their paths,
// from folders that cannot be read.
TEST(ScanFolderTest, ShortagesAreReportedWithTheirPaths) {
    // Opens the root and "a", and fails for anything else. The failure of "b" is marked as a
    // shortage; that of "deep" is not.
    class Short final : public FolderEnumerator {
      public:
        bool OpenRoot(const std::string&, std::vector<FolderItem>& items) override {
            items = {Folder("a"), Folder("b")};
            m_nOpen = 1;
            return true;
        }
        bool OpenChild(std::string_view name, std::vector<FolderItem>& items) override {
            // Set on each call, so that LastFailure describes the most recent OpenChild. Without
            // this, a failure of "deep" could be reported with the cause that belongs to "b".
            m_bLastShort = name == "b";
            if (name == "a") {
                items = {Folder("deep")};
                ++m_nOpen;
                return true;
            }
            return false;
        }
        void Close() override { --m_nOpen; }
        char Separator() const override { return '/'; }
        FolderFailure LastFailure() const override {
            return m_bLastShort ? FolderFailure{24, true} : FolderFailure{13, false};
        }
        int m_nOpen = 0;
        bool m_bLastShort = false;
    } enumerator;
    FoundFiles found;
    const ScanReport report =
        ScanFolder("/r", Language::Cpp, NameEncoding::Utf8, enumerator, found);
    EXPECT_EQ(report.m_nUnreadableFolders, 1u);  // a/deep
    // Stops the test here if the count is wrong, since the lines below index the first shortage.
    // "b" appears in this list and not in the unreadable count, so each failed folder is reported
    // in one place.
    ASSERT_EQ(report.m_shortages.size(), 1u);
    EXPECT_EQ(report.m_shortages[0].first, "/r/b");
    EXPECT_EQ(report.m_shortages[0].second.m_nError, 24);
    // The root and "a" were opened and both have to be closed again, although a folder inside each
    // of them failed to open.
    EXPECT_EQ(enumerator.m_nOpen, 0);
}

// Covers the names that come closest to having no extension at all: one without a dot and one that
// ends in it.
TEST(ScanFolderTest, NothingMatchingLeavesNothing) {
    FakeEnumerator fake({
        {"", {File("README"), Folder("doc"), File("notes.")}},
        {"doc", {File("a.txt")}},
    });
    EXPECT_TRUE(Scan(fake, Language::Cpp).empty());
}

// The tree does hold a matching file under the root key, so the empty result comes from the empty
// path. That m_rootPaths is empty shows OpenRoot was not called.
TEST(ScanFolderTest, EmptyPathOpensNothing) {
    FakeEnumerator fake({{"", {File("a.c")}}});
    EXPECT_TRUE(Scan(fake, Language::Cpp, "").empty());
    EXPECT_TRUE(fake.m_rootPaths.empty());
}

// A separator is added between root and name unless the root already ends in one: "/r" and "/r/"
// both give "/r/a.c", and "/" gives "/a.c". Whether the last byte is a separator has to be decided
// by reading characters from the front, since in Cp936 a backslash byte can be the second half of
// a pair.
TEST(ScanFolderTest, SeparatorJoinsWithoutDoubling) {
    const struct {
        std::string_view m_root;
        char m_separator;
        std::string_view m_expected;
    } rows[] = {
        {"/r"sv, '/', "/r/a.c"sv},
        {"/r/"sv, '/', "/r/a.c"sv},
        {"/"sv, '/', "/a.c"sv},
        {"C:\\src"sv, '\\', "C:\\src\\a.c"sv},
        {"C:\\"sv, '\\', "C:\\a.c"sv},
        // The last byte is the trail byte of a double-byte character, not a separator.
        {"C:\\\x81\\"sv, '\\', "C:\\\x81\\\\a.c"sv},
    };
    for (const auto& row : rows) {
        FakeEnumerator fake({{"", {File("a.c")}}}, row.m_separator);
        EXPECT_EQ(Scan(fake, Language::Cpp, std::string(row.m_root)),
                  std::vector<std::string>{std::string(row.m_expected)})
            << row.m_root;
        ASSERT_EQ(fake.m_rootPaths.size(), 1u);
        // The root reaches the enumerator as it was given; a trailing separator is neither added
        // nor taken away.
        EXPECT_EQ(fake.m_rootPaths[0], row.m_root);
    }
}

// Where a folder is called "x", it is searched after the root's util.c, so its copy is found later
// and stands first. Where it is called "a", it is searched before, and the root's copy stands
// first.
TEST(ScanFolderTest, SameNameLaterFoundStandsFirst) {
    const struct {
        const char* m_szFolder;  // its name decides whether it is searched before util.c
        std::vector<std::string> m_expected;
    } rows[] = {
        {"x", {"/r/x/util.c", "/r/util.c"}},
        {"a", {"/r/util.c", "/r/a/util.c"}},
    };
    for (const auto& row : rows) {
        FakeEnumerator fake({
            {"", {File("util.c"), Folder(row.m_szFolder)}},
            {row.m_szFolder, {File("util.c"), File("a.h")}},
        });
        FileList list;
        ScanFolderIntoList("/r", Language::Cpp, fake, list);
        std::vector<std::string> paths;
        for (const FileEntry& entry : list.Entries()) {
            paths.push_back(entry.Path());
        }
        // The list is ordered by name across folders, so a.h comes ahead of both util.c entries
        // wherever it was found.
        std::vector<std::string> expected = {"/r/" + std::string(row.m_szFolder) + "/a.h"};
        expected.insert(expected.end(), row.m_expected.begin(), row.m_expected.end());
        EXPECT_EQ(paths, expected) << row.m_szFolder;
    }
}

// A tree keyed by full paths, shared by every enumerator made from it (one per thread).
// Folders named "locked" cannot be read; those named "short" fail for want of descriptors.
struct PathTree {
    std::map<std::string, std::vector<FolderItem>> m_folders;
};

// Keeps its own stack of open folders and shares nothing but the tree and the counter, so every
// thread can walk with an enumerator of its own.
class PathTreeEnumerator final : public FolderEnumerator {
  public:
    // With `opens`, every folder it is asked to open counts there.
    explicit PathTreeEnumerator(const PathTree& tree, std::atomic<std::size_t>* opens = nullptr)
        : m_tree(tree), m_pOpens(opens) {}
    // Drops whatever was open, so one enumerator can be given several starting folders one after
    // the other.
    bool OpenRoot(const std::string& path, std::vector<FolderItem>& items) override {
        m_open.clear();
        return Open(path, items);
    }
    // Starts a walk at a folder inside the tree. Because the tree is keyed by full paths, this
    // needs no parent to be open and is the same as opening a root.
    bool OpenInnerRoot(const std::string& path, std::size_t /*listedFrom*/,
                       std::vector<FolderItem>& items) override {
        return OpenRoot(path, items);
    }
    // Looks at the innermost open folder without a check, so a folder has to be open when this is
    // called.
    bool OpenChild(std::string_view name, std::vector<FolderItem>& items) override {
        return Open(m_open.back() + "/" + std::string(name), items);
    }
    void Close() override { m_open.pop_back(); }
    char Separator() const override { return '/'; }
    FolderFailure LastFailure() const override { return m_failure; }

  private:
    // Counts the attempt before the lookup, so folders that fail to open are counted as well.
    // "locked" and "short" are refused by name even though the tree holds listings for them. Only
    // a failure writes m_failure, so LastFailure is meaningful right after a false result.
    bool Open(const std::string& path, std::vector<FolderItem>& items) {
        if (m_pOpens != nullptr) {
            ++*m_pOpens;
        }
        const std::string name = path.substr(path.rfind('/') + 1);
        const auto found = m_tree.m_folders.find(path);
        if (found == m_tree.m_folders.end() || name == "locked" || name == "short") {
            m_failure = name == "short" ? FolderFailure{24, true} : FolderFailure{13, false};
            return false;
        }
        items = found->second;
        m_open.push_back(path);
        return true;
    }

    // Held by reference, so the tree has to outlive the enumerators. They only read it, which is
    // why several threads can use it without a lock.
    const PathTree& m_tree;
    std::atomic<std::size_t>* m_pOpens;
    std::vector<std::string> m_open;
    FolderFailure m_failure;
};

// A random tree under "/r": folders up to five deep, files of the C family and others, equal
// names in many folders, a few unreadable folders, links.
PathTree RandomTree(unsigned seed, bool withShortage) {
    // Everything drawn at random comes from this generator, so a seed printed by a failing test
    // builds the same tree again.
    std::mt19937 random(seed);
    PathTree tree;
    std::vector<std::pair<std::string, int>> pending = {{"/r", 0}};
    const char* const fileNames[] = {"a.c",   "B.h",    "util.c", "x.txt",
                                     "m.cpp", "z.java", "t.HPP",  "i.inl"};
    const char* const folderNames[] = {"src", "lib", "a", "Z", "locked", "deep"};
    while (!pending.empty()) {
        // Copied out of the vector on purpose: the entry is popped on the next line, and the
        // children added below may move the vector's storage.
        const auto [path, depth] = pending.back();
        pending.pop_back();
        // Creates the entry even when nothing gets added, so an empty folder is still one that can
        // be opened. The reference stays good while other folders are added, because a std::map
        // does not move its elements.
        std::vector<FolderItem>& items = tree.m_folders[path];
        // Decided by the length of the path and not by the generator. "/r" has two bytes, so the
        // root lists a .gitignore in every tree.
        if (path.size() % 2 == 0) {
            items.push_back(File(".gitignore"));
        }
        const int count = static_cast<int>(random() % 7);
        for (int i = 0; i < count; ++i) {
            items.push_back(File(fileNames[random() % std::size(fileNames)]));
        }
        // The root has depth 0 and folders at depth 3 still get children, so the deepest ones
        // stand at depth 4 and the loop comes to an end.
        if (depth < 4) {
            const int folders = static_cast<int>(random() % 7);
            for (int i = 0; i < folders; ++i) {
                // The index keeps siblings apart, as in "src0" and "src1". It runs from 0 to 5, so
                // cutting off one character gives the base name back. "locked" is used without its
                // index because PathTreeEnumerator refuses that exact name; a folder may therefore
                // list it more than once.
                const std::string name =
                    std::string(folderNames[random() % std::size(folderNames)]) +
                    std::to_string(i == 0 ? 0 : i);
                const std::string base = name.substr(0, name.size() - 1);
                const std::string child = (base == "locked" ? base : name);
                items.push_back(Folder(child));
                pending.emplace_back(path + "/" + child, depth + 1);
            }
        }
        if (random() % 9 == 0) {
            items.push_back(Link("link.c"));
        }
    }
    // Added after the loop, so it draws nothing from the generator: for one seed, the trees with
    // and without the shortage are otherwise the same.
    if (withShortage) {
        tree.m_folders["/r/short"] = {File("s.c")};
        tree.m_folders["/r"].push_back(Folder("short"));
    }
    return tree;
}

// A .gitignore for every folder of the tree that lists one, its patterns picked by its path.
FakeIgnoreFiles IgnoreFilesOf(const PathTree& tree) {
    const char* const contents[] = {
        "a.c\n", "lib*/\n!util.c\n", "*.h\n/deep*\n", "*\n!*/\n!util.c\n", "src*/\n", "!a.c\n"};
    FakeIgnoreFiles files;
    for (const auto& [path, items] : tree.m_folders) {
        files.m_folders.insert(path);
        for (const FolderItem& item : items) {
            if (item.m_strName == ".gitignore") {
                // The hash gives one path the same patterns throughout a run. Its values may
                // differ between standard libraries, so tests should compare scans with each other
                // and not with fixed paths.
                files.m_files[path + "/.gitignore"] =
                    contents[std::hash<std::string>()(path) % std::size(contents)];
            }
        }
    }
    return files;
}

// Thirty seeds, with and without a shortage, at three thread counts make 180 parallel scans, each
// compared with one plain walk of the same tree under the same rules.
TEST(ScanFolderTest, ThreadsFindWhatOneWalkFinds) {
    int shared = 0;           // runs in which folders were handed to other enumerators
    std::size_t ignored = 0;  // files git's rules left out
    for (unsigned seed = 1; seed <= 30; ++seed) {
        for (const bool withShortage : {false, true}) {
            const PathTree tree = RandomTree(seed, withShortage);
            ScanRules rules = RulesOfLanguage(Language::Cpp);
            WatchRelatedExtensions(rules, NameEncoding::Utf8);
            if (seed % 3 == 0) {
                rules.m_excludes = {"lib1"};
            }
            PathTreeEnumerator alone(tree);
            FoundFiles expected;
            // Every other seed, git's rules from the .gitignore files of the tree as well.
            FakeIgnoreFiles ignoreFiles = IgnoreFilesOf(tree);
            // The rules hold only a pointer, so ignoreFiles has to stay alive through all the
            // scans of this round, the parallel ones included.
            if (seed % 2 == 1) {
                rules.m_pIgnoreFiles = &ignoreFiles;
            }
            const ScanReport one = ScanTree("/r", rules, NameEncoding::Utf8, alone, expected);
            // Walks once more without the ignore files. Those rules can only take files away, so
            // the difference in size is the number they left out and does not go below zero.
            if (seed % 2 == 1) {
                ScanRules plain = rules;
                plain.m_pIgnoreFiles = nullptr;
                PathTreeEnumerator again(tree);
                FoundFiles all;
                ScanTree("/r", plain, NameEncoding::Utf8, again, all);
                ignored += all.Size() - expected.Size();
            }
            for (const unsigned threads : {2U, 3U, 16U}) {
                FoundFiles found;
                std::mutex mutex;
                int made = 0;
                const ScanReport many = ScanTreeInParallel(
                    "/r", rules, NameEncoding::Utf8,
                    [&] {
                        // The lock allows for the factory being called from several threads at
                        // once. The count is read without it further down, after the scan has
                        // returned.
                        const std::lock_guard<std::mutex> lock(mutex);
                        ++made;
                        return std::make_unique<PathTreeEnumerator>(tree);
                    },
                    threads, found);
                shared += made > 1 ? 1 : 0;
                // An assertion that ends the test, because the loop below indexes both results by
                // the same position and relies on their having equal length.
                ASSERT_EQ(Paths(found), Paths(expected)) << "seed " << seed << ", " << threads;
                for (std::size_t i = 0; i < found.Size(); ++i) {
                    EXPECT_EQ(found[i].RelativeStart(), expected[i].RelativeStart());
                }
                // The reports have to agree as well as the paths: what the threads counted
                // separately must add up to what one walk counts, and the shortages must come in
                // the same order.
                EXPECT_EQ(many.m_nUnreadableFolders, one.m_nUnreadableFolders) << seed;
                EXPECT_EQ(many.m_watchedCounts, one.m_watchedCounts) << seed;
                ASSERT_EQ(many.m_shortages.size(), one.m_shortages.size()) << seed;
                for (std::size_t i = 0; i < one.m_shortages.size(); ++i) {
                    EXPECT_EQ(many.m_shortages[i].first, one.m_shortages[i].first);
                }
            }
        }
    }
    // Keep the test from passing for nothing. If scans stayed with a single enumerator, or the
    // ignore files had no effect, the comparisons above would still hold, but these two would
    // fail.
    EXPECT_GT(shared, 20);
    EXPECT_GT(ignored, 100u);
}

// A tree under "/r" with perLevel[d] folders d + 1 levels down, shared out in turn among
// the folders of the level above, and two files in every folder.
PathTree LevelTree(const std::vector<int>& perLevel) {
    PathTree tree;
    // The paths of the level built last, from which the next level picks its parents.
    std::vector<std::string> above = {"/r"};
    tree.m_folders["/r"] = {File("a.c"), File("b.h")};
    for (std::size_t depth = 0; depth < perLevel.size(); ++depth) {
        std::vector<std::string> level;
        for (int i = 0; i < perLevel[depth]; ++i) {
            // Deals the folders out in turn. For {3, 5}, the first level is /r/d0 to /r/d2; on the
            // second, d0 to d2 go to those three, then d3 goes to /r/d0 and d4 to /r/d1. A level
            // of zero folders may only come last, since the next one would have no parent to
            // choose from.
            const std::string& parent = above[static_cast<std::size_t>(i) % above.size()];
            std::string name = "d";
            name += std::to_string(i);
            tree.m_folders[parent].push_back(Folder(name));
            std::string path = parent;
            path += '/';
            path += name;
            level.push_back(std::move(path));
            // Uses the copy in level, because path has just been moved from. The two files are set
            // before the next level adds its folders to the same listing.
            tree.m_folders[level.back()] = {File("a.c"), File("b.h")};
        }
        above = std::move(level);
    }
    return tree;
}

struct WalkOnceRow {
    const char* m_szName;
    PathTree m_tree;
};

// However the folders are shared out among the threads, each is read once, as one walk alone
// reads it, and the files come out in its order.
TEST(ScanFolderTest, ThreadsReadEveryFolderOnce) {
    // Shapes that give threads very different amounts to share: a few folders per level, a chain
    // with one folder to go on with at a time, two hundred folders at once, and a root with no
    // folders at all.
    std::vector<WalkOnceRow> rows = {
        {"narrow, a few folders a level", LevelTree({3, 5, 9, 9, 4, 2})},
        {"one folder a level, twenty deep", LevelTree(std::vector<int>(20, 1))},
        {"wide at the top", LevelTree({200, 3})},
        {"a single folder", LevelTree({})},
    };
    for (unsigned seed = 1; seed <= 8; ++seed) {
        rows.push_back({"random tree", RandomTree(seed, false)});
    }
    const ScanRules rules = RulesOfLanguage(Language::Cpp);
    // The rows are complete before this loop starts. The enumerators refer to the tree inside a
    // row, and adding rows could move it.
    for (const WalkOnceRow& row : rows) {
        // The number of opens one walk makes, refused folders included, is the measure for the
        // parallel scans.
        std::atomic<std::size_t> aloneOpens{0};
        PathTreeEnumerator alone(row.m_tree, &aloneOpens);
        FoundFiles expected;
        ScanTree("/r", rules, NameEncoding::Utf8, alone, expected);
        for (const unsigned threads : {2U, 4U, 16U}) {
            // The folders go to threads as they happen to wait: a few tries see more ways.
            for (int attempt = 0; attempt < 4; ++attempt) {
                std::atomic<std::size_t> opens{0};
                FoundFiles found;
                ScanTreeInParallel(
                    "/r", rules, NameEncoding::Utf8,
                    [&] { return std::make_unique<PathTreeEnumerator>(row.m_tree, &opens); },
                    threads, found);
                // Together with the equal paths below, an equal total shows that no folder was
                // read again by a second thread or passed over. The counter is atomic because all
                // enumerators of a scan add to it.
                EXPECT_EQ(opens, aloneOpens) << row.m_szName << ", " << threads << " threads";
                ASSERT_EQ(Paths(found), Paths(expected))
                    << row.m_szName << ", " << threads << " threads";
            }
        }
    }
}

// The scan merges into the entries already there. The new b.c counts as found later than the old
// one, so it goes ahead of /old/b.c, and c.c stays last.
TEST(ScanFolderTest, AddsToWhatTheListHolds) {
    FakeEnumerator fake({{"", {File("b.c")}}});
    FileList list;
    list.InsertSorted("/old/b.c", "b.c");
    list.InsertSorted("/old/c.c", "c.c");
    ScanFolderIntoList("/r", Language::Cpp, fake, list);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetAt(0).Path(), "/r/b.c");
    EXPECT_EQ(list.GetAt(1).Path(), "/old/b.c");
    EXPECT_EQ(list.GetAt(2).Path(), "/old/c.c");
}

// A chain of folders "d" with one file at the bottom, made up as it is walked.
class ChainEnumerator final : public FolderEnumerator {
  public:
    explicit ChainEnumerator(int depth) : m_nDepth(depth) {}

    // The root is handled as the first folder of the chain; the name passed on is not looked at.
    bool OpenRoot(const std::string&, std::vector<FolderItem>& items) override {
        m_nOpen = 0;
        return OpenChild("d", items);
    }
    bool OpenChild(std::string_view, std::vector<FolderItem>& items) override {
        // m_nOpen is the depth of the folder being opened, with the root at 0. For a depth of 2,
        // the root and the first "d" each list another "d", and the second "d" lists bottom.c.
        items.assign(1, m_nOpen == m_nDepth ? File("bottom.c") : Folder("d"));
        ++m_nOpen;
        return true;
    }
    void Close() override { --m_nOpen; }
    char Separator() const override { return '/'; }

    int m_nDepth;
    int m_nOpen = 0;
};

// A walk that called itself for each level would need 100000 nested calls here. The enumerator
// makes up its listings, so the test itself needs no large tree either.
TEST(ScanFolderTest, DeepChainNeedsNoCallStack) {
    constexpr int kDepth = 100000;
    ChainEnumerator chain(kDepth);
    FoundFiles found;
    ScanFolder("/r", Language::Cpp, NameEncoding::Cp936, chain, found);
    ASSERT_EQ(found.Size(), 1u);
    EXPECT_EQ(found[0].Name(), "bottom.c");
    // Each level adds "/d", two bytes, and "/bottom.c" adds nine. With a depth of 2,
    // "/r/d/d/bottom.c" has 2 + 4 + 9 = 15.
    EXPECT_EQ(found[0].Path().size(), std::string("/r").size() + 2 * kDepth + 9);
    EXPECT_EQ(chain.m_nOpen, 0);
}

// A tree with the usual clutter of a real project.
std::map<std::string, std::vector<FolderItem>> ProjectTree() {
    // Keys are paths below the root, as FakeEnumerator expects. The folders .git, build and
    // src/third_party hold files that the C family takes, so a rule that fails to leave one of
    // them out shows in the result.
    return {
        {"",
         {File("main.cpp"), File("util.hpp"), Folder(".git"), Folder("build"), Folder("src"),
          File("Form1.frm"), File("Module1.bas"), File("notes.txt")}},
        {".git", {File("hook.c"), Folder("objects")}},
        {".git/objects", {File("x.h")}},
        {"build", {File("gen.c")}},
        {"src", {File("a.cc"), File("a_test.cc"), Folder("third_party"), File("B.H")}},
        {"src/third_party", {File("lib.c")}},
    };
}

// Returns paths relative to the scanned folder, in the order found, and checks on the way that
// RelativeStart points just past "/r/". If a vector for languages is given, it receives one entry
// per path in the same order.
std::vector<std::string> ScanWith(const ScanRules& rules, std::vector<Language>* languages) {
    FakeEnumerator fake(ProjectTree());
    FoundFiles found;
    ScanTree("/r", rules, NameEncoding::Utf8, fake, found);
    EXPECT_EQ(fake.m_nProtocolErrors, 0);
    EXPECT_TRUE(fake.m_open.empty());
    std::vector<std::string> relative;
    for (const FileRef& entry : found) {
        EXPECT_EQ(entry.Path().substr(0, entry.RelativeStart()), "/r/") << entry.Path();
        relative.push_back(entry.Path().substr(entry.RelativeStart()));
        if (languages != nullptr) {
            languages->push_back(entry.m_language);
        }
    }
    return relative;
}

LanguageExtensions Extensions(Language language, std::vector<std::string> extensions) {
    return {language, std::move(extensions), {}};
}

// First lines by path, and the paths asked for.
class FakeFirstLines final : public FirstLineReader {
  public:
    explicit FakeFirstLines(std::map<std::string, std::string> lines) : m_lines(std::move(lines)) {}
    // Records the question even when there is no line for the path; the answer is then an empty
    // string. The method is const, so the mutex and the record have to be mutable.
    std::string FirstLine(const std::string& path) const override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_asked.push_back(path);
        const auto found = m_lines.find(path);
        return found != m_lines.end() ? found->second : std::string();
    }
    // Sorted, so that a test does not depend on the order in which files were read. It takes no
    // lock and is meant for use after the scan has finished.
    std::vector<std::string> Asked() const {
        std::vector<std::string> asked = m_asked;
        std::sort(asked.begin(), asked.end());
        return asked;
    }

  private:
    std::map<std::string, std::string> m_lines;
    mutable std::mutex m_mutex;
    mutable std::vector<std::string> m_asked;
};

// A name without a dot that no language takes is read for its "#!" line; the language it
// names takes the file when it is counted. Names with a dot are never read.
TEST(ScanFolderRulesTest, ScriptsWithoutExtensionGoByTheirFirstLine) {
    const Language python = *ParseLanguage("python");
    const Language shell = *ParseLanguage("sh");
    PathTree tree;
    // One file for each case: two whose first lines name a counted language, one with plain text,
    // one with a dot and a "#!" line, one naming a language that is not counted, one without a dot
    // that a language takes by name, and one ordinary extension.
    tree.m_folders["/r"] = {File("configure"), File("tool"),     File("notes"), File("run.txt"),
                            File("perlish"),   File("Makefile"), File("x.py")};
    FakeFirstLines lines({{"/r/configure", "#! /bin/sh"},
                          {"/r/tool", "#!/usr/bin/env -S python3.11 -u"},
                          {"/r/notes", "plain text"},
                          {"/r/run.txt", "#!/bin/sh"},
                          {"/r/perlish", "#!/usr/bin/perl -w"}});
    ScanRules rules;
    for (const Language language : {python, shell, *ParseLanguage("make")}) {
        const LanguageRow& row = *FindLanguageRow(language);
        rules.m_languages.push_back(
            {language,
             std::vector<std::string>(row.m_extensions.begin(), row.m_extensions.end()),
             {}});
    }
    rules.m_pFirstLines = &lines;
    rules.m_bCountUnknown = true;
    PathTreeEnumerator enumerator(tree);
    FoundFiles found;
    const ScanReport report = ScanTree("/r", rules, NameEncoding::Utf8, enumerator, found);
    // Keyed by the bare name, which is enough because the files share one folder and have
    // different names.
    std::map<std::string, Language> languages;
    for (const FileRef& file : found) {
        languages[std::string(file.Name())] = file.m_language;
    }
    const std::map<std::string, Language> expected = {{"configure", shell},
                                                      {"tool", python},
                                                      {"x.py", python},
                                                      {"Makefile", *ParseLanguage("make")}};
    EXPECT_EQ(languages, expected);
    // Perl is not counted, and a .txt is never read: both are unknown, with the plain text.
    EXPECT_EQ(report.m_nUnknownFiles, 3u);
    // Makefile is missing here because a language already takes it by name, and run.txt and x.py
    // because they have a dot. "notes" and "perlish" were read and still ended up unknown.
    EXPECT_EQ(lines.Asked(),
              (std::vector<std::string>{"/r/configure", "/r/notes", "/r/perlish", "/r/tool"}));
}

// A name no language takes is counted under the watched extension it has, matched as the
// languages' own are: after the last dot, in any case, never inside a multibyte character.
TEST(ScanFolderRulesTest, WatchedExtensionOfAName) {
    ScanRules rules = RulesOfLanguage(Language::Cpp);
    // Has to come before WatchRelatedExtensions, which leaves out extensions the language already
    // has. That is why "cc" is not in the list expected below, and why "x.cc" has no watched
    // extension.
    rules.m_languages.front().m_extensions.emplace_back("cc");
    WatchRelatedExtensions(rules, NameEncoding::Cp936);
    std::vector<std::string> watched;
    for (const WatchedExtension& extension : rules.m_watched) {
        EXPECT_EQ(extension.m_language, Language::Cpp);
        watched.push_back(extension.m_strExtension);
    }
    // In the table's order, without the one --ext took.
    EXPECT_EQ(watched, (std::vector<std::string>{"hpp", "hh", "hxx", "cxx", "inl", "ipp"}));
    // An expected value of {} is an empty optional and means that no watched extension applies.
    // "x.hp" and "x.hppp" show that the extension has to match in full, and "x.hpp.txt" that only
    // the last one counts.
    const struct {
        std::string_view m_name;
        std::optional<std::string_view> m_expected;
    } rows[] = {
        {"util.hpp", "hpp"},
        {"UTIL.HPP", "hpp"},
        {"a.b.Inl", "inl"},
        {"hxx", "hxx"},
        {"x.hp", {}},
        {"x.hppp", {}},
        {"x.cc", {}},
        {"x.h", {}},
        {"x.", {}},
        {"x.hpp.txt", {}},
        {"", {}},
        {"x.ipp", "ipp"},
        // The extension begins with a pair whose trail byte is an "h": it is no "hh".
        {"x.\x81"
         "hh",
         {}},
        {"\xD6\xD0.hh", "hh"},
    };
    for (const auto& row : rows) {
        const std::optional<std::size_t> index =
            WatchedIndexOf(row.m_name, rules, NameEncoding::Cp936);
        // Ends the test if one side has a value and the other has none, so that the expected value
        // is only read below when it is there.
        ASSERT_EQ(index.has_value(), row.m_expected.has_value()) << row.m_name;
        if (index) {
            EXPECT_EQ(rules.m_watched[*index].m_strExtension, *row.m_expected) << row.m_name;
        }
    }
}

TEST(ScanFolderRulesTest, Table) {
    using V = std::vector<std::string>;
    const LanguageExtensions cpp = Extensions(Language::Cpp, {"cpp", "c", "h"});
    const LanguageExtensions cppMore =
        Extensions(Language::Cpp, {"cpp", "c", "h", "hpp", "hh", "hxx", "cc", "cxx", "inl"});
    const LanguageExtensions basic = Extensions(Language::Basic, {"frm", "cls", "bas", "ctl"});
    const struct {
        const char* m_name;
        ScanRules m_rules;
        V m_expected;
    } rows[] = {
        {"the row's extensions",
         {{cpp}, {}, {}},
         V{".git/hook.c", ".git/objects/x.h", "build/gen.c", "main.cpp", "src/B.H",
           "src/third_party/lib.c"}},
        {"added extensions",
         {{cppMore}, {}, {}},
         V{".git/hook.c", ".git/objects/x.h", "build/gen.c", "main.cpp", "src/B.H", "src/a.cc",
           "src/a_test.cc", "src/third_party/lib.c", "util.hpp"}},
        {"folder names left out at any depth",
         {{cpp}, {".git", "build", "third_*"}, {}},
         V{"main.cpp", "src/B.H"}},
        {"a folder glob never leaves out a file",
         {{cppMore}, {"*.hpp", "main*"}, {}},
         V{".git/hook.c", ".git/objects/x.h", "build/gen.c", "main.cpp", "src/B.H", "src/a.cc",
           "src/a_test.cc", "src/third_party/lib.c", "util.hpp"}},
        {"excludes by name and by relative path",
         {{cppMore}, {}, {"*_test.cc", "src/third_party", ".git", "build/*"}},
         V{"main.cpp", "src/B.H", "src/a.cc", "util.hpp"}},
        {"a relative path glob is matched from the scanned folder",
         {{cppMore}, {}, {"third_party/*", "/r/*"}},
         V{".git/hook.c", ".git/objects/x.h", "build/gen.c", "main.cpp", "src/B.H", "src/a.cc",
           "src/a_test.cc", "src/third_party/lib.c", "util.hpp"}},
        {"patterns that match nothing",
         {{cpp}, {"nothing"}, {"*.nothing", "[z]"}},
         V{".git/hook.c", ".git/objects/x.h", "build/gen.c", "main.cpp", "src/B.H",
           "src/third_party/lib.c"}},
        {"no language: nothing", {{}, {}, {}}, V{}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ScanWith(row.m_rules, nullptr), row.m_expected) << row.m_name;
    }
}

TEST(ScanFolderRulesTest, EachFileGoesToTheFirstLanguageThatTakesIt) {
    // "h" is listed for two languages: the first listed wins.
    ScanRules rules;
    rules.m_languages = {Extensions(Language::Basic, {"bas", "frm", "h"}),
                         Extensions(Language::Cpp, {"cpp", "h"})};
    rules.m_excludeFolders = {".git", "build"};
    std::vector<Language> languages;
    // Lines up with the languages checked next: src/B.H is the fourth path, and it goes to Basic
    // because that language stands first in the rules, although Cpp lists "h" too.
    EXPECT_EQ(ScanWith(rules, &languages),
              (std::vector<std::string>{"Form1.frm", "Module1.bas", "main.cpp", "src/B.H"}));
    EXPECT_EQ(languages, (std::vector<Language>{Language::Basic, Language::Basic, Language::Cpp,
                                                Language::Basic}));
}

// Decides from a relative path alone, without a scan. Each folder on the way is tested as well as
// the file itself: "src/node_modules/a.c" is out because of its middle part, whereas a file called
// node_modules stays. "docs" stands among the general excludes and so applies to a file as well as
// to a folder.
TEST(ExcludedPathTest, Table) {
    ScanRules rules;
    rules.m_excludeFolders = {"node_modules", ".git"};
    rules.m_excludes = {"*.min.js", "vendor/*", "docs"};
    const struct {
        std::string_view m_relative;
        bool m_bExcluded;
    } rows[] = {
        {"a.c", false},
        {"src/a.c", false},
        {"node_modules/x/a.c", true},
        {"src/node_modules/a.c", true},
        {"node_modules", false},  // a file of that name is no folder
        {".git/hook.c", true},
        {"app.min.js", true},
        {"web/app.min.js", true},
        {"vendor/lib/a.c", true},
        {"src/vendor/a.c", false},  // "vendor/*" is a path below the scanned folder
        {"docs/a.c", true},
        {"src/docs/a.c", true},  // a folder named docs, at any depth
        {"docs", true},
        {"", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ExcludedPath(rules, row.m_relative, '/', NameEncoding::Utf8), row.m_bExcluded)
            << row.m_relative;
    }
    // With no patterns set, even a path that the rules above exclude is kept.
    EXPECT_FALSE(ExcludedPath(ScanRules{}, "node_modules/a.c", '/', NameEncoding::Utf8));
}

// A slash at the start or in the middle ties a pattern to the scanned folder: "src/thirdparty"
// does not match below "lib", nor "./build" below "sub". A slash at the end only limits the
// pattern to folders, so "gen/" matches at any depth but not a file named gen. Patterns are
// written with '/' even where the paths use a backslash.
TEST(ExcludedPathTest, PatternsWithASlashAreWrittenAsInGitignore) {
    ScanRules rules;
    rules.m_excludeFolders = {"src/thirdparty"};
    rules.m_excludes = {"./build", "gen/"};
    const struct {
        std::string_view m_relative;
        char m_separator;
        bool m_bExcluded;
    } rows[] = {
        {"src/thirdparty/a.c", '/', true},
        {"src\\thirdparty\\a.c", '\\', true},
        {"lib/src/thirdparty/a.c", '/', false},
        {"build/a.c", '/', true},
        {"build\\a.c", '\\', true},
        {"sub/build/a.c", '/', false},
        {"build", '/', true},
        {"x/gen/a.c", '/', true},
        {"x/gen", '/', false},  // a file named gen
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ExcludedPath(rules, row.m_relative, row.m_separator, NameEncoding::Utf8),
                  row.m_bExcluded)
            << row.m_relative;
    }
}

// A position in m_folders or m_items stands for the pattern at the same position in the rules. The
// vectors reach no further than the last pattern that matched: "a.c" gives one entry for "*.c"
// although there are three excludes, and a file that is kept leaves both empty. For build/a.h,
// both folder patterns that fit are marked, and so is "build/" among the general excludes.
TEST(ExcludedPathTest, HitsMarkEveryExcludeThatLeavesTheFileOut) {
    ScanRules rules;
    rules.m_excludeFolders = {"never", "build", "b*"};
    rules.m_excludes = {"*.c", "nothing", "build/"};
    using B = std::vector<bool>;
    const struct {
        std::string_view m_relative;
        bool m_bExcluded;
        B m_folders;
        B m_items;
    } rows[] = {
        {"a.h", false, B{}, B{}},
        {"a.c", true, B{}, B{true}},
        {"build/a.h", true, B{false, true, true}, B{false, false, true}},
        // The folder leaves the file out: its own name is no longer looked at.
        {"build/a.c", true, B{false, true, true}, B{false, false, true}},
    };
    for (const auto& row : rows) {
        // Made anew for each row, so that the marks of one path do not show in the next.
        ExcludeHits hits;
        EXPECT_EQ(ExcludedPath(rules, row.m_relative, '/', NameEncoding::Utf8, &hits),
                  row.m_bExcluded)
            << row.m_relative;
        EXPECT_EQ(hits.m_folders, row.m_folders) << row.m_relative;
        EXPECT_EQ(hits.m_items, row.m_items) << row.m_relative;
    }
}

// Runs the same rules with both separators, because the patterns use '/' while the scanned paths
// may not. src/B.H is kept in spite of "./src/B.H/", since the slash at the end asks for a folder
// and B.H is a file.
TEST(ScanFolderRulesTest, ReportTellsWhichExcludesLeftSomethingOut) {
    for (const char separator : {'/', '\\'}) {
        ScanRules rules = RulesOfLanguage(Language::Cpp);
        rules.m_excludeFolders = {".git", "src/third_party", "nothing"};
        rules.m_excludes = {"*.cc", "build/", "./main.cpp", "./src/B.H/"};
        FakeEnumerator fake(ProjectTree(), separator);
        FoundFiles found;
        const ScanReport report = ScanTree("/r", rules, NameEncoding::Utf8, fake, found);
        std::vector<std::string> relative;
        for (const FileRef& entry : found) {
            relative.push_back(entry.Path().substr(entry.RelativeStart()));
        }
        EXPECT_EQ(relative, std::vector<std::string>{std::string("src") + separator + "B.H"});
        // The third pattern, "nothing", matched no folder, so there is no entry for it. Below,
        // "./src/B.H/" is absent from the end for the same reason.
        EXPECT_EQ(report.m_excludeHits.m_folders, (std::vector<bool>{true, true}));
        // "*.cc" never met a file the languages take.
        EXPECT_EQ(report.m_excludeHits.m_items, (std::vector<bool>{false, true, true}));
    }
}

// A repository at "/r" with a repository of its own in "vendor", and a fetched one in
// "build/_deps/dep" under an ignored build folder.
std::map<std::string, std::vector<FolderItem>> RepositoryTree() {
    // The listings show that a .gitignore exists; what is in it comes from RepositoryIgnoreFiles.
    // A file added to one has to be added to the other.
    return {
        {"",
         {Folder(".git"), File(".gitignore"), File("a.c"), File("a.h"), Folder("build"),
          Folder("src"), Folder("vendor")}},
        {".git", {File("hook.c")}},
        {"build", {File("gen.c"), Folder("_deps")}},
        {"build/_deps", {Folder("dep")}},
        {"build/_deps/dep", {Folder(".git"), File("dep.c")}},
        {"src", {File(".gitignore"), File("b.c"), File("b.h"), File("linked.c")}},
        {"vendor", {Folder(".git"), File(".gitignore"), File("v.c"), File("v.h"), File("x.c")}},
        {"vendor/.git", {File("hook.c")}},
    };
}

FakeIgnoreFiles RepositoryIgnoreFiles() {
    FakeIgnoreFiles files;
    // These are full paths starting with "/r", unlike the keys of RepositoryTree, which start
    // below the root.
    files.m_folders = {"/r/.git", "/r/vendor/.git", "/r/build/_deps/dep/.git"};
    files.m_files = {
        {"/r/.gitignore", "*.h\nbuild/\n"},          {"/r/src/.gitignore", "linked.c\n"},
        {"/r/vendor/.gitignore", "x.c\n"},           {"/r/vendor/.git/info/exclude", "v.c\n"},
        {"/home/u/.config/git/ignore", "*.tmp.c\n"},
    };
    return files;
}

// Scans RepositoryTree under the given ignore files and returns relative paths. The files are
// passed in so that a test can first turn one of them into a link or a shortage.
std::vector<std::string> ScanIgnoring(FakeIgnoreFiles& files, ScanReport* report = nullptr) {
    ScanRules rules = RulesOfLanguage(Language::Cpp);
    rules.m_pIgnoreFiles = &files;
    FakeEnumerator fake(RepositoryTree());
    FoundFiles found;
    const ScanReport got = ScanTree("/r", rules, NameEncoding::Utf8, fake, found);
    EXPECT_EQ(fake.m_nProtocolErrors, 0);
    EXPECT_TRUE(fake.m_open.empty());
    if (report != nullptr) {
        *report = got;
    }
    std::vector<std::string> relative;
    for (const FileRef& entry : found) {
        relative.push_back(entry.Path().substr(entry.RelativeStart()));
    }
    return relative;
}

// From the root's rules, a.h, src/b.h and the whole build folder go; src/.gitignore removes
// linked.c. In vendor, v.c and x.c are removed by its own two files, which leaves v.h. The
// repository below build is not reached, so dep.c is absent.
TEST(ScanFolderIgnoringTest, RepositoryInsideTheTreeHasRulesOfItsOwn) {
    FakeIgnoreFiles files = RepositoryIgnoreFiles();
    // The outer "*.h" does not reach into vendor; vendor's info/exclude and .gitignore do.
    // Neither .git folder is entered.
    EXPECT_EQ(ScanIgnoring(files), (std::vector<std::string>{"a.c", "src/b.c", "vendor/v.h"}));
}

// With src/.gitignore a link, its pattern has no effect and linked.c comes back. src/b.h stays
// out, because the root's "*.h" still applies there.
TEST(ScanFolderIgnoringTest, LinkedGitignoreIsNotRead) {
    FakeIgnoreFiles files = RepositoryIgnoreFiles();
    files.m_links = {"/r/src/.gitignore"};
    EXPECT_EQ(ScanIgnoring(files),
              (std::vector<std::string>{"a.c", "src/b.c", "src/linked.c", "vendor/v.h"}));
}

// Without its rules it is not known which files of src should be left out, so the folder gives no
// files at all: src/b.c is missing too, although no pattern matches it. The shortage is reported
// under the folder's path and not under that of the .gitignore.
TEST(ScanFolderIgnoringTest, GitignoreNotReadForWantOfDescriptorsIsAShortage) {
    FakeIgnoreFiles files = RepositoryIgnoreFiles();
    files.m_shortages = {"/r/src/.gitignore"};
    ScanReport report;
    EXPECT_EQ(ScanIgnoring(files, &report), (std::vector<std::string>{"a.c", "vendor/v.h"}));
    ASSERT_EQ(report.m_shortages.size(), 1u);
    EXPECT_EQ(report.m_shortages[0].first, "/r/src");
    EXPECT_TRUE(report.m_shortages[0].second.m_bShortage);
}

}  // namespace
}  // namespace kelvane

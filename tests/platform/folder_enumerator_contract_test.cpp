// What every system's folder enumerator promises, run against the one this build has: on
// Linux natively, in the Windows build under Wine. Each system's own cases (links, FIFOs,
// junctions, descriptor limits) stay in its own test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "contract_folder.h"
#include "core/folder_scan.h"
#include "core/found_files.h"
#include "platform/folder_enumerator.h"

namespace kelvane {
namespace {

// Makes a new enumerator for each scan, so no state carries over from one root to the next.
FoundFiles Scan(const std::string& root, Language language = Language::Cpp) {
    const std::unique_ptr<FolderEnumerator> enumerator = MakeFolderEnumerator();
    FoundFiles found;
    ScanFolder(root, language, NameEncoding::Utf8, *enumerator, found);
    return found;
}

// The found files' paths below `root`, '/'-separated, sorted.
std::vector<std::string> ScanRelative(const std::string& root, Language language = Language::Cpp) {
    std::vector<std::string> relative;
    for (const FileRef& file : Scan(root, language)) {
        // Drops the root and one separator: with root "/tmp/r", "/tmp/r/sub/a.c" becomes
        // "sub/a.c". The root must therefore not end in a separator itself.
        std::string path = file.Path().substr(root.size() + 1);
        std::replace(path.begin(), path.end(), ContractFolder::Separator(), '/');
        relative.push_back(path);
    }
    // Sorted so that the comparisons do not depend on the order in which the system lists a
    // folder.
    std::sort(relative.begin(), relative.end());
    return relative;
}

TEST(FolderEnumeratorContract, FindsMatchingFilesAtAnyDepth) {
    const ContractFolder tree;
    // The names cover an extension in capitals, a file with no extension, one of another type, and
    // a folder called src.c, which must be entered and not reported as a file.
    for (const char* file : {"a.c", "b.txt", "README", "sub/c.H", "sub/deeper/d.cpp",
                             "sub/deeper/third/e.c", "src.c/f.c"}) {
        tree.Write(file, "x;\n");
    }
    tree.MakeFolder("empty");
    EXPECT_EQ(ScanRelative(tree.Root()),
              (std::vector<std::string>{"a.c", "src.c/f.c", "sub/c.H", "sub/deeper/d.cpp",
                                        "sub/deeper/third/e.c"}));
    // The same tree holds nothing for Java, which shows that the language decides what matches.
    EXPECT_TRUE(ScanRelative(tree.Root(), Language::Java).empty());
}

TEST(FolderEnumeratorContract, Utf8NamesComeBackWhole) {
    const ContractFolder tree;
    // Two Chinese characters, a leading space, a leading dash, and an accented folder name that
    // has to survive being opened as well as listed.
    const std::vector<std::string> names = {"\xE4\xB8\xAD\xE6\x96\x87.c", " space.c", "-dash.c",
                                            "caf\xC3\xA9/x.c"};
    for (const std::string& name : names) {
        tree.Write(name, "x;\n");
    }
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ScanRelative(tree.Root()), expected);
}

TEST(FolderEnumeratorContract, RootThatIsNoFolderGivesNothing) {
    const ContractFolder tree;
    const std::string file = tree.Write("a.c", "x;\n");
    // A regular file, a missing folder, one whose parent is missing too, and an empty path.
    for (const std::string& root :
         {file, tree.Path("missing"), tree.Path("missing/deeper"), std::string()}) {
        const std::unique_ptr<FolderEnumerator> enumerator = MakeFolderEnumerator();
        std::vector<FolderItem> items;
        EXPECT_FALSE(enumerator->OpenRoot(root, items)) << root;
        // The refusal must also reach the scan as an empty result.
        EXPECT_TRUE(Scan(root).Empty()) << root;
    }
}

TEST(FolderEnumeratorContract, RootWithTrailingSeparatorIsNotDoubled) {
    const ContractFolder tree;
    const std::string file = tree.Write("a.c", "x;\n");
    // Calls Scan directly because ScanRelative counts on a root without the trailing separator.
    // The full path must equal the one Write returned, so a doubled separator would fail.
    const FoundFiles found = Scan(tree.Root() + ContractFolder::Separator());
    ASSERT_EQ(found.Size(), 1u);
    EXPECT_EQ(found[0].Path(), file);
}

TEST(FolderEnumeratorContract, ChildNamesMustBePlainNames) {
    const ContractFolder tree;
    tree.MakeFolder("sub/inner");
    const std::unique_ptr<FolderEnumerator> enumerator = MakeFolderEnumerator();
    std::vector<FolderItem> items;
    ASSERT_TRUE(enumerator->OpenRoot(tree.Root(), items));
    // This folder exists, so it must be refused for the separator in its name and not for being
    // absent. The same goes for "." and "..".
    const std::string nested = std::string("sub") + ContractFolder::Separator() + "inner";
    for (const std::string& name :
         {std::string(".."), std::string("."), std::string(), nested, std::string("missing")}) {
        std::vector<FolderItem> childItems;
        EXPECT_FALSE(enumerator->OpenChild(name, childItems)) << name;
    }
    std::vector<FolderItem> childItems;
    // Uses the same enumerator after the refusals, so it also shows that a failed OpenChild leaves
    // the root open as the current folder.
    ASSERT_TRUE(enumerator->OpenChild("sub", childItems));
    // An enumerator may list these two entries or leave them out; dropping them lets the count
    // below hold either way.
    std::erase_if(childItems, [](const FolderItem& item) {
        return item.m_strName == "." || item.m_strName == "..";
    });
    ASSERT_EQ(childItems.size(), 1u);
    EXPECT_EQ(childItems[0].m_strName, "inner");
    EXPECT_EQ(childItems[0].m_kind, ItemKind::Folder);
}

}  // namespace
}  // namespace kelvane

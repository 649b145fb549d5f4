#include "core/folder_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

// A file as a scan or an argument gives it: its path, and where the part below its folder
// argument begins (0: named by itself).
struct File {
    std::string m_path;
    std::size_t m_nRelative;
    std::int64_t m_nCode;
};

struct Folder {
    std::string m_path;
    std::int64_t m_nFiles;
    std::int64_t m_nCode;
    friend bool operator==(const Folder&, const Folder&) = default;
};

std::ostream& operator<<(std::ostream& out, const Folder& folder) {
    return out << folder.m_path << ":" << folder.m_nFiles << "/" << folder.m_nCode;
}

FileList ListOf(const std::vector<File>& files) {
    FileList list(NameEncoding::Utf8);
    for (const File& file : files) {
        const std::size_t slash = file.m_path.find_last_of("/\\");
        const std::string name =
            slash == std::string::npos ? file.m_path : file.m_path.substr(slash + 1);
        list.InsertAt(list.GetSize(), file.m_path, name, file.m_nRelative).m_counts = {file.m_nCode,
                                                                                       1, 2};
    }
    return list;
}

std::vector<Folder> Summarised(const std::vector<File>& files, unsigned depth,
                               std::string_view separators = "/") {
    std::vector<Folder> folders;
    for (const FolderSummary& summary : SummariseFolders(ListOf(files), depth, separators)) {
        folders.push_back({summary.m_strPath, summary.m_nFiles, summary.m_counts.m_nCode});
    }
    return folders;
}

TEST(SummariseFoldersTest, FoldersToTheirDepth) {
    // Scans of "src" (the part below it begins after "src/"), "lib/" and "src-old". Names
    // equal but for case stand in the name order, then by their bytes.
    const std::vector<File> tree = {
        {"src/a.c", 4, 1},    {"src/x/b.c", 4, 2}, {"src/x/y/c.c", 4, 4}, {"src/x/y/z/d.c", 4, 8},
        {"src/w/e.c", 4, 16}, {"lib//f.c", 5, 32}, {"src/X/g.c", 4, 64},  {"src-old/h.c", 8, 128},
    };
    const struct {
        const char* m_name;
        unsigned m_nDepth;
        std::vector<Folder> m_folders;
    } rows[] = {
        {"every folder",
         0,
         {{"lib", 1, 32},
          {"src", 1, 1},
          {"src/w", 1, 16},
          {"src/X", 1, 64},
          {"src/x", 1, 2},
          {"src/x/y", 1, 4},
          {"src/x/y/z", 1, 8},
          {"src-old", 1, 128}}},
        {"one level below the arguments",
         1,
         {{"lib", 1, 32},
          {"src", 1, 1},
          {"src/w", 1, 16},
          {"src/X", 1, 64},
          {"src/x", 3, 14},
          {"src-old", 1, 128}}},
        {"two levels",
         2,
         {{"lib", 1, 32},
          {"src", 1, 1},
          {"src/w", 1, 16},
          {"src/X", 1, 64},
          {"src/x", 1, 2},
          {"src/x/y", 2, 12},
          {"src-old", 1, 128}}},
        {"deeper than the tree", 9, Summarised(tree, 0)},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Summarised(tree, row.m_nDepth), row.m_folders) << row.m_name;
    }
}

// Files named by themselves or listed have no folder argument: their levels are those of
// their paths as given, behind the root and leading "." and ".." names; "./h.c" and "a.c"
// are both in ".".
TEST(SummariseFoldersTest, FilesNamedByThemselves) {
    const std::vector<File> files = {
        {"a.c", 0, 1},   {"deep/er/b.c", 0, 2}, {"deep/er/c.c", 0, 4},    {"/abs/d.c", 0, 8},
        {"/e.c", 0, 16}, {"./x/y/f.c", 0, 32},  {"../../u/v/g.c", 0, 64}, {"./h.c", 0, 128},
    };
    const struct {
        unsigned m_nDepth;
        std::vector<Folder> m_folders;
    } rows[] = {
        {0,
         {{"/", 1, 16},
          {"/abs", 1, 8},
          {".", 2, 129},
          {"./x/y", 1, 32},
          {"../../u/v", 1, 64},
          {"deep/er", 2, 6}}},
        {1,
         {{"/", 1, 16},
          {"/abs", 1, 8},
          {".", 2, 129},
          {"./x", 1, 32},
          {"../../u", 1, 64},
          {"deep", 2, 6}}},
        {2, {}},  // as deep as the deepest: as every folder
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Summarised(files, row.m_nDepth),
                  row.m_folders.empty() ? rows[0].m_folders : row.m_folders)
            << row.m_nDepth;
    }
}

// Where both separators divide paths (Windows), both end a folder's name.
TEST(SummariseFoldersTest, EverySeparatorEndsAName) {
    const std::vector<File> files = {{"c:\\src\\x\\a.c", 7, 1}, {"c:\\src\\x/y\\b.c", 7, 2}};
    EXPECT_EQ(Summarised(files, 1, "/\\"), (std::vector<Folder>{{"c:\\src\\x", 2, 3}}));
    EXPECT_EQ(Summarised(files, 0, "/\\"),
              (std::vector<Folder>{{"c:\\src\\x", 1, 1}, {"c:\\src\\x/y", 1, 2}}));
}

// A list name that is not the end of its path (Windows' code page names) leaves the folder
// the path's own.
TEST(SummariseFoldersTest, ListNamesOtherThanThePathsEnd) {
    FileList list(NameEncoding::Utf8);
    list.InsertAt(0, "s/x/\xE4\xBB\xA3.c", "?.c", 2).m_counts = {1, 0, 0};
    list.InsertAt(1, "s/x/b.c", "b.c", 2).m_counts = {2, 0, 0};
    const std::vector<FolderSummary> folders = SummariseFolders(list, 0, "/");
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].m_strPath, "s/x");
    EXPECT_EQ(folders[0].m_nFiles, 2);
    EXPECT_EQ(folders[0].m_counts.m_nCode, 3);
}

// Whatever the depth, the folders' files and counts add up to the list's.
TEST(SummariseFoldersTest, SumsAreTheListsAtEveryDepth) {
    std::vector<File> files;
    for (int i = 0; i < 200; ++i) {
        std::string path = "t/";
        for (int level = 0; level < i % 7; ++level) {
            path.append("d").append(std::to_string((i / (level + 1)) % 3)).append("/");
        }
        path.append("f").append(std::to_string(i)).append(".c");
        files.push_back({path, 2, i});
    }
    for (unsigned depth = 0; depth < 9; ++depth) {
        std::int64_t count = 0;
        LineCounts sums;
        for (const FolderSummary& folder : SummariseFolders(ListOf(files), depth, "/")) {
            count += folder.m_nFiles;
            sums += folder.m_counts;
        }
        EXPECT_EQ(count, 200) << depth;
        EXPECT_EQ(sums, (LineCounts{199 * 100, 200, 400})) << depth;
    }
}

}  // namespace
}  // namespace kelvane

/*
 * Pins down the order of file names and the behaviour of the list sorted by it. A table fixes the
 * sign of CompareFileNames in both encodings, and the list tests then read their results back
 * mainly through Paths, as a sequence of path strings. Entries inserted one at a time with
 * InsertSorted are the reference for InsertAllSorted: a batch must end in the same sequence, with
 * the later of two equal names in front, whatever the number of threads. A larger batch is also
 * held against std::stable_sort. Other tests cover insertion by position, counts written in place,
 * and who owns the bytes of copied entries and lists.
 */
#include "core/file_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvane {
namespace {

using namespace std::string_view_literals;

// Reduces a comparison result to -1, 0 or 1 by subtracting two bools: 5 gives 1 - 0 = 1, -3 gives
// 0 - 1 = -1. The tables can then state a direction without fixing how large a value
// CompareFileNames returns.
int Sign(int value) {
    return (value > 0) - (value < 0);
}

struct CompareRow {
    const char* m_szName;
    // The names are views made from sv literals, which carry their length: "a\0"sv has two bytes.
    // A plain C string would end at the NUL, and the NUL rows would test nothing.
    std::string_view m_a;
    std::string_view m_b;
    NameEncoding m_encoding;
    // Compared with the output of Sign, so a row must hold -1, 0 or 1; a 2 could never match.
    int m_nExpected;  // sign of CompareFileNames(a, b)
};

// Each pair is listed in one direction only, since the test derives the other. Several rows sit at
// the edges of folding. '_' (0x5F) lies between 'Z' (0x5A) and 'a' (0x61), so "_x.c" comes before
// "Abc.c" only if letters fold to lower case. '[' and '{' are 0x20 apart just as 'A' and 'a' are,
// so folding must stop at the letters.
const CompareRow kCompareRows[] = {
    {"plain order", "a.c"sv, "b.c"sv, NameEncoding::Cp936, -1},
    {"case ignored", "Main.c"sv, "main.C"sv, NameEncoding::Cp936, 0},
    {"identical", "util.c"sv, "util.c"sv, NameEncoding::Cp936, 0},
    {"prefix first", "ab.c"sv, "ab.cpp"sv, NameEncoding::Cp936, -1},
    {"empty is a prefix", ""sv, "a"sv, NameEncoding::Cp936, -1},
    {"both empty", ""sv, ""sv, NameEncoding::Cp936, 0},
    {"a NUL byte compares as the end", "a\0"sv, "a"sv, NameEncoding::Cp936, 0},
    {"NUL bytes then more", "a\0\0b"sv, "a"sv, NameEncoding::Cp936, 1},
    {"a longer name goes on in ascii", "c"sv, "cpp"sv, NameEncoding::Utf8, -1},
    {"a longer name goes on in a pair", "c"sv, "c\xB0\xA1"sv, NameEncoding::Cp936, -1},
    {"full stop below digits", "a.c"sv, "a1.c"sv, NameEncoding::Cp936, -1},
    {"underscore below lower case", "_x.c"sv, "abc.c"sv, NameEncoding::Cp936, -1},
    {"underscore below folded upper case", "_x.c"sv, "Abc.c"sv, NameEncoding::Cp936, -1},
    {"upper case folded before comparing", "Zeta.h"sv, "alpha.h"sv, NameEncoding::Cp936, 1},
    {"bracket not folded", "[.c"sv, "{.c"sv, NameEncoding::Cp936, -1},
    {"chinese after ascii", "\xD6\xD0.c"sv, "zzz.c"sv, NameEncoding::Cp936, 1},
    {"chinese after tilde", "\xB0\xA1"sv, "~"sv, NameEncoding::Cp936, 1},
    {"chinese order by code", "\xB0\xA1"sv, "\xD6\xD0"sv, NameEncoding::Cp936, -1},
    {"trail bytes A and a differ", "\x81\x41"sv, "\x81\x61"sv, NameEncoding::Cp936, -1},
    {"trail bytes Z and z differ", "\xD6\x5A.c"sv, "\xD6\x7A.c"sv, NameEncoding::Cp936, -1},
    {"full-width a folds", "\xA3\xE1"sv, "\xA3\xC1"sv, NameEncoding::Cp936, 0},
    {"full-width z folds", "x\xA3\xFA.c"sv, "X\xA3\xDA.C"sv, NameEncoding::Cp936, 0},
    {"full-width below a is kept", "\xA3\xE0"sv, "\xA3\xC0"sv, NameEncoding::Cp936, 1},
    {"full-width above z is kept", "\xA3\xFB"sv, "\xA3\xDB"sv, NameEncoding::Cp936, 1},
    {"full-width letter is no ascii letter", "\xA3\xE1"sv, "a"sv, NameEncoding::Cp936, 1},
    {"lead byte at the end stands alone", "a\xD6"sv, "a\xD6\xD0"sv, NameEncoding::Cp936, -1},
    {"single high byte below double-byte", "\xFF"sv, "\x81\x40"sv, NameEncoding::Cp936, -1},
    {"utf8 multibyte after ascii", "\xC3\xA9.c"sv, "z.c"sv, NameEncoding::Utf8, 1},
    {"utf8 only ascii letters fold", "\xC3\x89"sv, "\xC3\xA9"sv, NameEncoding::Utf8, -1},
    {"utf8 ascii folds beside multibyte", "A\xC3\xA9"sv, "a\xC3\xA9"sv, NameEncoding::Utf8, 0},
    {"utf8 code point order", "\xEF\xBF\xBD"sv, "\xF0\x90\x80\x80"sv, NameEncoding::Utf8, -1},
    {"utf8 two bytes below three", "\xDF\xBF"sv, "\xE0\xA0\x80"sv, NameEncoding::Utf8, -1},
    {"utf8 stray byte below multibyte", "\xFF"sv, "\xC3\xA9"sv, NameEncoding::Utf8, -1},
    {"utf8 has no cp936 pairs", "\xD6\x41"sv, "\xD6\x61"sv, NameEncoding::Utf8, 0},
    {"utf8 no full-width folding", "\xA3\xE1"sv, "\xA3\xC1"sv, NameEncoding::Utf8, 1},
};

TEST(CompareFileNamesTest, Table) {
    for (const CompareRow& row : kCompareRows) {
        EXPECT_EQ(Sign(CompareFileNames(row.m_a, row.m_b, row.m_encoding)), row.m_nExpected)
            << row.m_szName;
        // Swapping the arguments must flip the sign and keep 0 at 0. Sorting depends on this: if
        // both directions could claim "less", the place of an entry would depend on which side it
        // was compared from.
        EXPECT_EQ(Sign(CompareFileNames(row.m_b, row.m_a, row.m_encoding)), -row.m_nExpected)
            << row.m_szName << " (swapped)";
    }
}

// Takes the paths in list order. The strings are held by value, so a result stays valid when the
// list is changed or destroyed afterwards.
std::vector<std::string> Paths(const FileList& list) {
    std::vector<std::string> paths;
    for (const FileEntry& entry : list.Entries()) {
        paths.push_back(entry.Path());
    }
    return paths;
}

struct InsertRow {
    const char* m_szName;
    // Inserted from first to last into one list. The order matters where names are equal, because
    // the newest goes in front.
    std::vector<std::pair<std::string, std::string>> m_inserts;  // path, name
    std::vector<std::string> m_expectedPaths;
};

TEST(FileListTest, InsertSortedOrder) {
    // Only the name decides the place. In "same name twice" both entries are called util.c, and
    // /two/util.c comes first because it was inserted later, although its path sorts after
    // /one/util.c.
    const InsertRow rows[] = {
        {"into empty", {{"/x/a.c", "a.c"}}, {"/x/a.c"}},
        {"three names",
         {{"/b.c", "b.c"}, {"/a.c", "a.c"}, {"/c.c", "c.c"}},
         {"/a.c", "/b.c", "/c.c"}},
        {"equal under case: newest first",
         {{"/Main.c", "Main.c"}, {"/main.C", "main.C"}},
         {"/main.C", "/Main.c"}},
        {"same name twice: second first",
         {{"/one/util.c", "util.c"}, {"/two/util.c", "util.c"}},
         {"/two/util.c", "/one/util.c"}},
        {"greater than all: appended",
         {{"/a.c", "a.c"}, {"/b.c", "b.c"}, {"/z.c", "Z.c"}},
         {"/a.c", "/b.c", "/z.c"}},
        {"prefix and chinese",
         {{"/cn", "\xD6\xD0.c"}, {"/abcpp", "ab.cpp"}, {"/abc", "ab.c"}},
         {"/abc", "/abcpp", "/cn"}},
    };
    for (const InsertRow& row : rows) {
        FileList list;
        for (const auto& [path, name] : row.m_inserts) {
            list.InsertSorted(path, name);
        }
        EXPECT_EQ(Paths(list), row.m_expectedPaths) << row.m_szName;
    }
}

TEST(FileListTest, NewEntryHasZeroCountsAndBothStrings) {
    FileList list;
    list.InsertSorted("/src/a.c", "a.c");
    // An ASSERT, so that the test stops here instead of reading entry 0 of an empty list.
    ASSERT_EQ(list.GetSize(), 1);
    const FileEntry& entry = list.GetAt(0);
    EXPECT_EQ(entry.Path(), "/src/a.c");
    EXPECT_EQ(entry.Name(), "a.c");
    EXPECT_EQ(entry.m_counts.m_nCode, 0);
    EXPECT_EQ(entry.m_counts.m_nComment, 0);
    EXPECT_EQ(entry.m_counts.m_nBlank, 0);
}

TEST(FileListTest, RemoveAllEmptiesAndNextInsertGoesFirst) {
    FileList list;
    list.InsertSorted("/a.c", "a.c");
    list.InsertSorted("/b.c", "b.c");
    list.RemoveAll();
    EXPECT_EQ(list.GetSize(), 0);
    // "z.c" sorts after both removed names, so an entry left over from before would show up ahead
    // of it.
    list.InsertSorted("/z.c", "z.c");
    EXPECT_EQ(Paths(list), std::vector<std::string>{"/z.c"});
}

TEST(FileListTest, WritingCountsKeepsOrder) {
    FileList list;
    list.InsertSorted("/b.c", "b.c");
    list.InsertSorted("/a.c", "a.c");
    // Position 0 is a.c, although it was inserted second. The counts are written straight into the
    // stored entries and take no part in the order, so the paths must read the same afterwards.
    list.ElementAt(0).m_counts.m_nCode = 7;
    list.ElementAt(1).m_counts.m_nBlank = 3;
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/a.c", "/b.c"}));
    EXPECT_EQ(list.GetAt(0).m_counts.Total(), 7);
    EXPECT_EQ(list.GetAt(1).m_counts.Total(), 3);
}

TEST(FileListTest, InsertAtPositions) {
    FileList list;
    // InsertAt puts an entry where it is told and does not sort. The list grows as /b, then /b /d,
    // then /a /b /d, and position 2 places /c between /b and /d.
    list.InsertAt(0, "/b", "b");
    list.InsertAt(1, "/d", "d");  // the count: appends
    list.InsertAt(0, "/a", "a");
    list.InsertAt(2, "/c", "c");
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/a", "/b", "/c", "/d"}));
    // Outside 0..count lands at the nearer end rather than outside the list.
    list.InsertAt(-5, "/first", "first");
    // The list has five entries by now, so 99 is taken as 5, the end, just as -5 was taken as 0 in
    // the call before.
    list.InsertAt(99, "/last", "last");
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/first", "/a", "/b", "/c", "/d", "/last"}));
}

// A copy inserted into a list keeps every field, holds bytes of its own, and may be taken
// from the very list it goes into.
TEST(FileListTest, InsertedCopiesOwnTheirBytes) {
    FileList list;
    {
        // The batch and the source list live only in this block. Once it closes, the copy in the
        // outer list has nothing but its own bytes to rely on.
        FoundFiles found;
        // The name differs in case from the end of the path, so it cannot be recovered from the
        // path and has to be kept separately. The 5 comes back as RelativeStart; in "/src/x.c" it
        // is the offset of the 'x'.
        FileRef& file = found.Add("/src/x.c", "X.C", 5);
        // The fields are set through the reference into the batch, before the batch is moved into
        // the source list, so they have to travel with the file.
        file.m_language = Language::Basic;
        file.m_bRegular = true;
        FileList source;
        source.InsertAllSorted(std::move(found));
        FileEntry& original = source.ElementAt(0);
        original.m_counts = {3, 2, 1};
        list.InsertAt(0, original);
    }
    for (int i = 0; i < 100; ++i) {
        // The argument comes from the list that is growing. Making room may move the entries, so
        // the insertion must not lose its source on the way. After 100 rounds there are 101
        // entries, and the loop below checks that each one is still whole.
        list.InsertAt(0, list.GetAt(list.GetSize() - 1));
    }
    ASSERT_EQ(list.GetSize(), 101);
    for (const FileEntry& entry : list.Entries()) {
        EXPECT_EQ(entry.Path(), "/src/x.c");
        EXPECT_EQ(entry.Name(), "X.C");
        EXPECT_EQ(entry.RelativeStart(), 5u);
        EXPECT_EQ(entry.m_counts, (LineCounts{3, 2, 1}));
        EXPECT_EQ(entry.m_language, Language::Basic);
        EXPECT_TRUE(entry.m_bRegular);
    }
}

// A list name that is not the end of its path leaves the path whole.
TEST(FileListTest, PathsAndNamesThatDiffer) {
    struct Row {
        std::string_view m_path;
        std::string_view m_name;
        // Expected result of Folder: the path without the name when the path ends in the name,
        // otherwise the whole path. "/src/a.c" with "a.c" gives "/src/", but with "b.c" it gives
        // "/src/a.c".
        std::string_view m_folder;
    };
    const Row rows[] = {
        {"/src/a.c", "a.c", "/src/"},
        {"/src/a.c", "b.c", "/src/a.c"},
        {"/src/", "", "/src/"},
        {"a.c", "a.c", ""},
        {"", "x", ""},
    };
    for (const Row& row : rows) {
        FileList list;
        list.InsertSorted(row.m_path, row.m_name);
        EXPECT_EQ(list.GetAt(0).Path(), row.m_path) << row.m_path << " " << row.m_name;
        EXPECT_EQ(list.GetAt(0).Name(), row.m_name) << row.m_path << " " << row.m_name;
        EXPECT_EQ(list.GetAt(0).Folder(), row.m_folder) << row.m_path << " " << row.m_name;
    }
}

// Copies of a list share the bytes kept so far and keep new ones apart: each stays whole
// when the other goes on growing or goes away.
TEST(FileListTest, CopiesStayWhole) {
    // Held by pointer so that the original can be destroyed in the middle of the test while the
    // copy lives on.
    auto original = std::make_unique<FileList>();
    original->InsertSorted("/a/one.c", "one.c");
    FileList copy = *original;
    original->InsertSorted("/a/two.c", "two.c");
    copy.InsertSorted("/b/three.c", "three.c");
    // From here on the copy must keep the shared bytes of /a/one.c alive by itself. It must not
    // show /a/two.c, which was added to the original after the copy was made.
    original.reset();
    EXPECT_EQ(Paths(copy), (std::vector<std::string>{"/a/one.c", "/b/three.c"}));
}

// Names that are equal, or nearly so, under folding, so that most insertions meet equal names.
const std::string_view kCp936Pool[] = {
    "a.c"sv,        "A.c"sv,      "a.C"sv,      "A.C"sv,    "b.c"sv,        "B.c"sv,
    "ab.c"sv,       "AB.c"sv,     "_x.c"sv,     "a1.c"sv,   "\xA3\xE1.c"sv, "\xA3\xC1.c"sv,
    "\xD6\xD0.c"sv, "\x81\x41"sv, "\x81\x61"sv, "util.c"sv, "UTIL.C"sv,     ""sv,
};
// In UTF-8 only ASCII letters fold, so "\xC3\xA9.c" and "\xC3\x89.c" stay distinct, while "\xFF.c"
// and "\xFF.C" are equal through their last letter.
const std::string_view kUtf8Pool[] = {
    "a.c"sv,    "A.c"sv,    "\xC3\xA9.c"sv, "\xC3\x89.c"sv, "\xE4\xB8\xAD.c"sv,
    "\xFF.c"sv, "\xFF.C"sv, "b.c"sv,        "B.C"sv,        "a"sv,
};

// Names that agree in their first seven bytes or nearly so: equal but for case past them,
// going on in ASCII or in double-byte characters, ending within them or just after.
const std::string_view kCp936KeyPool[] = {
    "abcdefg"sv,
    "ABCDEFG"sv,
    "abcdefgh.c"sv,
    "ABCDEFGH.C"sv,
    "abcdefgi"sv,
    "abcdef"sv,
    "abcdef~"sv,
    "abcdef\x7F"sv,
    "abcdef\xD6\xD0"sv,
    "abcdefg\xD6\xD0"sv,
    "abcdefg\xA3\xE1"sv,
    "ABCDEFG\xA3\xC1"sv,
    "abcdef\xFF"sv,
    "abcdef\x81\x40"sv,
    "abcdef_"sv,
    "abcde"sv,
    "ab\0c"sv,
    "ab"sv,
    "ab\0"sv,
    "abcdefghijklm.c"sv,
    "ABCDEFGHIJKLM.c"sv,
    "abcdefghijklm.h"sv,
    "\xD6\xD0\xCE\xC4\xB0\xE6.c"sv,
    "\xD6\xD0\xCE\xC4\xB0\xE6.C"sv,
};
// The last two names hold two three-byte characters and a dot, seven bytes in all, so their
// difference in case falls on the eighth byte.
const std::string_view kUtf8KeyPool[] = {
    "abcdefg\xC3\xA9"sv,
    "ABCDEFG\xC3\x89"sv,
    "abcdef\xC3\xA9"sv,
    "abcdefgz"sv,
    "abcdef\xFF"sv,
    "abcdefg"sv,
    "abcdefG"sv,
    "abcdefghij"sv,
    "ABCDEFGHIJ"sv,
    "abcdefghiJ.c"sv,
    "\xE4\xB8\xAD\xE6\x96\x87.c"sv,
    "\xE4\xB8\xAD\xE6\x96\x87.C"sv,
};

// Fills four lists from the same random files. `one` and `batch` start with the same 300 entries,
// then take 700 more singly and as a batch, which tests merging into a filled list.
// `aloneOneByOne` and `alone` take just the 700, which tests sorting into an empty one. N is
// deduced from the array, so the draw covers the whole pool.
template <std::size_t N>
void ExpectBatchMatchesSuccessiveInserts(const std::string_view (&pool)[N], NameEncoding encoding,
                                         unsigned seed, unsigned threads) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, N - 1);
    int serial = 0;
    // Every path is told apart by its serial; some names end their paths, some do not.
    const auto makeFile = [&] {
        std::string name(pool[pick(random)]);
        // The serial goes up here, before it is tested below. The third file gets the path "/2/",
        // the serial becomes 3, and so the path ends in "other" instead of the name.
        std::string path = '/' + std::to_string(serial++) + '/';
        path += serial % 3 == 0 ? std::string("other") : name;
        return std::pair(path, name);
    };

    FileList one(encoding);
    FileList batch(encoding);
    for (int i = 0; i < 300; ++i) {
        const auto [path, name] = makeFile();
        one.InsertSorted(path, name);
        batch.InsertSorted(path, name);
    }
    FoundFiles found;
    for (int i = 0; i < 700; ++i) {
        const auto [path, name] = makeFile();
        found.Add(path, name);
    }
    FileList aloneOneByOne(encoding);
    for (const FileRef& file : found) {
        one.InsertSorted(file.Path(), file.Name());
        aloneOneByOne.InsertSorted(file.Path(), file.Name());
    }
    FileList alone(encoding);
    std::vector<std::uint32_t> placed;
    // The batch is passed without std::move because it is needed again for the next list and for
    // the check of the places.
    alone.InsertAllSorted(found, threads, &placed);
    batch.InsertAllSorted(found, threads);

    // A failed ASSERT leaves only this helper, not the test that called it, so the remaining seeds
    // and thread counts still run. The message names the combination that failed.
    ASSERT_EQ(Paths(alone), Paths(aloneOneByOne)) << "seed " << seed << ", threads " << threads;
    ASSERT_EQ(Paths(batch), Paths(one)) << "seed " << seed << ", threads " << threads;
    ASSERT_EQ(placed.size(), found.Size());
    for (std::size_t k = 0; k < found.Size(); ++k) {
        // placed[k] is the position in the list of the k-th file found. Comparing paths settles
        // which file it is, since the serial makes every path unique even where names are equal.
        ASSERT_EQ(alone.GetAt(placed[k]).Path(), found[k].Path()) << "file " << k;
    }
}

TEST(FileListTest, InsertAllSortedEqualsSuccessiveInsertSorted) {
    // Several threads sort runs of the batch side by side and merge them: an even and an
    // odd number of runs, and more threads than runs.
    for (const unsigned threads : {1U, 2U, 3U, 7U, 64U}) {
        for (unsigned seed = 1; seed <= 8; ++seed) {
            ExpectBatchMatchesSuccessiveInserts(kCp936Pool, NameEncoding::Cp936, seed, threads);
            ExpectBatchMatchesSuccessiveInserts(kUtf8Pool, NameEncoding::Utf8, seed, threads);
            ExpectBatchMatchesSuccessiveInserts(kCp936KeyPool, NameEncoding::Cp936, seed, threads);
            ExpectBatchMatchesSuccessiveInserts(kUtf8KeyPool, NameEncoding::Utf8, seed, threads);
        }
    }
}

// Batches large enough to be sorted in runs on several threads and merged come out as on one,
// and as a plain stable sort by the name order has them.
TEST(FileListTest, InsertAllSortedOnThreadsEqualsOneThread) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kCp936KeyPool) - 1);
    FoundFiles found;
    for (int i = 0; i < 20000; ++i) {
        std::string name(kCp936KeyPool[pick(random)]);
        // 24 pool names with 37 suffixes make at most 888 different names for 20000 files, so
        // equal names are plentiful and their order is really put to the test.
        name += std::to_string(i % 37);
        std::string path = '/' + std::to_string(i) + '/';
        path += name;
        found.Add(path, name);
    }
    // Successive insertions put the latest of equal names first: a stable sort of the batch
    // taken backwards.
    std::vector<std::pair<std::string, std::string>> byName;  // name, path
    // Walks from the end to the front. The iterator steps back before it is read, because end()
    // refers to no file; files 0, 1, 2 enter byName as 2, 1, 0.
    for (auto file = found.end(); file != found.begin();) {
        --file;
        byName.emplace_back(file->Name(), file->Path());
    }
    // Equal names compare as not less in either direction, so the stable sort keeps them in the
    // reversed order, latest first. No encoding is given here or to the lists below, so the check
    // relies on both defaults being the same.
    std::stable_sort(byName.begin(), byName.end(), [](const auto& a, const auto& b) {
        return CompareFileNames(a.first, b.first) < 0;
    });
    std::vector<std::string> expected;
    expected.reserve(byName.size());
    for (const auto& [name, path] : byName) {
        expected.push_back(path);
    }
    FileList one;
    std::vector<std::uint32_t> onePlaces;
    one.InsertAllSorted(found, 1, &onePlaces);
    // The single-threaded result is checked against the independent sort first; the runs on
    // several threads can then be compared with it alone.
    ASSERT_EQ(Paths(one), expected);
    for (const unsigned threads : {2U, 3U, 5U}) {
        FileList several;
        std::vector<std::uint32_t> places;
        several.InsertAllSorted(found, threads, &places);
        ASSERT_EQ(Paths(several), Paths(one)) << threads << " threads";
        ASSERT_EQ(places, onePlaces) << threads << " threads";
    }
}

TEST(FileListTest, InsertAllSortedIntoEmptyAndWithNothing) {
    FileList list;
    // An empty batch must be accepted and leave the list empty.
    list.InsertAllSorted(FoundFiles());
    EXPECT_EQ(list.GetSize(), 0);
    FoundFiles found;
    found.Add("/1/util.c", "util.c");
    found.Add("/a.c", "a.c");
    found.Add("/2/util.c", "UTIL.c");
    list.InsertAllSorted(std::move(found));
    EXPECT_EQ(Paths(list), (std::vector<std::string>{"/a.c", "/2/util.c", "/1/util.c"}));
}

struct BatchOrderRow {
    const char* m_szName;
    NameEncoding m_encoding;
    std::vector<std::string_view> m_names;  // found in this order, the k-th at path "/k"
    std::vector<std::string> m_expectedPaths;
};

TEST(FileListTest, InsertAllSortedOrder) {
    // Many rows expect the reverse of the order found, so a batch left unsorted would fail. In the
    // first row "abcdefga.c" is smallest and gives /2; the other two are equal under folding, so
    // the later /1 precedes /0. In the NUL row "ab\0" and "ab" are equal, which gives /1, /0, and
    // "ab\0c" follows as /2.
    const BatchOrderRow rows[] = {
        {"case differs past seven bytes",
         NameEncoding::Cp936,
         {"abcdefgH.c"sv, "ABCDEFGh.c"sv, "abcdefga.c"sv},
         {"/2", "/1", "/0"}},
        {"case differs within seven bytes",
         NameEncoding::Cp936,
         {"Abc.c"sv, "aBC.C"sv, "abb.c"sv},
         {"/2", "/1", "/0"}},
        {"equal for thirteen bytes",
         NameEncoding::Cp936,
         {"abcdefghijklmz"sv, "abcdefghijklma"sv, "ABCDEFGHIJKLM"sv},
         {"/2", "/1", "/0"}},
        {"double-byte after seven bytes above ascii",
         NameEncoding::Cp936,
         {"abcdefg\xB0\xA1"sv, "abcdefg~"sv, "abcdefg"sv},
         {"/2", "/1", "/0"}},
        {"double-byte within seven bytes above ascii",
         NameEncoding::Cp936,
         {"ab\xB0\xA1"sv, "ab~~~~~~~~"sv, "ab"sv},
         {"/2", "/1", "/0"}},
        {"cp936 pairs by code",
         NameEncoding::Cp936,
         {"abc\xD6\xD0"sv, "abc\xB0\xA1"sv, "abc\xFF"sv},
         {"/2", "/1", "/0"}},
        {"full-width letters fold past seven bytes",
         NameEncoding::Cp936,
         {"abcdefg\xA3\xE1"sv, "abcdefg\xA3\xC1"sv, "abcdefg\xA3\xC0"sv},
         {"/2", "/1", "/0"}},
        {"utf8 stray byte below a character",
         NameEncoding::Utf8,
         {"abcdef\xC3\xA9"sv, "abcdef\xFF"sv, "abcdef\x7F"sv},
         {"/2", "/1", "/0"}},
        {"utf8 only ascii folds",
         NameEncoding::Utf8,
         {"abcdefg\xC3\xA9"sv, "ABCDEFG\xC3\x89"sv},
         {"/1", "/0"}},
        {"a NUL byte compares as the end",
         NameEncoding::Cp936,
         {"ab\0"sv, "ab"sv, "ab\0c"sv},
         {"/1", "/0", "/2"}},
    };
    for (const BatchOrderRow& row : rows) {
        FoundFiles found;
        for (std::size_t k = 0; k < row.m_names.size(); ++k) {
            std::string path(1, '/');
            path += std::to_string(k);
            found.Add(path, row.m_names[k]);
        }
        // The encoding goes to the list, not to the batch: it decides which bytes form one
        // character and which letters fold when the batch is sorted.
        FileList list(row.m_encoding);
        list.InsertAllSorted(std::move(found));
        EXPECT_EQ(Paths(list), row.m_expectedPaths) << row.m_szName;
    }
}

}  // namespace
}  // namespace kelvane

// What every system's file opener and path probe promise, run against the ones this build
// has: on Linux natively, in the Windows build under Wine. Each system's own cases (devices,
// FIFOs, locked files, long paths) stay in its own test.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "contract_folder.h"
#include "platform/path_probe.h"
#include "platform/source_file.h"

namespace kelvane {
namespace {

// One line of code, one comment and one empty line. The expected counts are {1, 1, 2} because the
// empty piece after the last newline counts as a blank line too; in the same way "x;\n" gives {1,
// 0, 1}.
constexpr char kSource[] = "int a;\r\n// b\n\n";

// All rows are built before the first count, so gone.c has been written and removed by then. One
// counter serves the rows in turn, and the real file comes first: counts left over from it would
// show in the rows that expect zeros.
TEST(SourceFileContract, CountsWhatIsThereAndNothingElse) {
    const ContractFolder folder;
    const std::string file = folder.Write("a.c", kSource);
    const std::string gone = folder.Write("gone.c", kSource);
    folder.Remove("gone.c");
    const struct {
        std::string m_path;
        CountStatus m_status;
        LineCounts m_counts;
    } rows[] = {
        {file, CountStatus::Ok, {1, 1, 2}},
        {folder.MakeFolder("dir.c"), CountStatus::NotCounted, {}},
        {folder.Path("absent.c"), CountStatus::NotCounted, {}},
        {folder.Path("absent/x.c"), CountStatus::NotCounted, {}},
        {gone, CountStatus::NotCounted, {}},
        {std::string(), CountStatus::NotCounted, {}},
    };
    LineCounter counter;
    for (const auto& row : rows) {
        const FileCount count = CountSourceFile(counter, row.m_path, Language::Cpp);
        EXPECT_EQ(count.m_status, row.m_status) << row.m_path;
        EXPECT_EQ(count.m_counts, row.m_counts) << row.m_path;
    }
}

// The rows stay in one folder, go to another, return to the first and end at a file the first
// lacks. An opener that held on to the wrong folder would miss a file or give other counts, as the
// three files differ in theirs.
TEST(SourceFileContract, TheFolderOpenerOpensAsTheWholePathDoes) {
    const ContractFolder folder;
    const std::string a = folder.Write("sub/a.c", kSource);
    const std::string b = folder.Write("sub/b.c", "x;\n");
    const std::string c = folder.Write("other/c.c", "// c\n");
    FolderOpener opener;
    LineCounter counter;
    const struct {
        std::string m_path;
        LineCounts m_counts;
    } rows[] = {
        {a, {1, 1, 2}},
        {b, {1, 0, 1}},
        {c, {0, 1, 1}},
        {a, {1, 1, 2}},
        {folder.Path("sub/absent.c"), {}},
    };
    for (const auto& row : rows) {
        OpenedSource opened = opener.Open(row.m_path, false);
        LineCounts counts;
        // A null source leaves the counts at zero, as the absent file's row expects. The rows for
        // real files expect other counts, so a failed opening cannot pass there.
        if (opened.m_source != nullptr) {
            counts = counter.Count(*opened.m_source, Language::Cpp).m_counts;
        }
        EXPECT_EQ(counts, row.m_counts) << row.m_path;
    }
}

TEST(PathProbeContract, KindsAndTheWordsForWhatIsNotThere) {
    const ContractFolder folder;
    const struct {
        std::string m_path;
        PathKind m_kind;
        int m_nError;            // errno
        bool m_bHoldsSubfolder;  // then it must never be called a folder without any
    } rows[] = {
        {folder.Root(), PathKind::Folder, 0, true},
        {folder.MakeFolder("dir.c"), PathKind::Folder, 0, false},
        {folder.Path("dir.c") + ContractFolder::Separator(), PathKind::Folder, 0, false},
        {folder.Write("a.c", kSource), PathKind::File, 0, false},
        {folder.Path("absent.c"), PathKind::Missing, ENOENT, false},
        {folder.Path("absent/x.c"), PathKind::Missing, ENOENT, false},
        {folder.Write("deep/deeper/b.c", kSource), PathKind::File, 0, false},
        {folder.Path("deep"), PathKind::Folder, 0, true},
    };
    for (const auto& row : rows) {
        const PathProbe probe = ProbePath(row.m_path);
        EXPECT_EQ(probe.m_kind, row.m_kind) << row.m_path;
        EXPECT_EQ(probe.m_nError, row.m_nError) << row.m_path;
        // The flag binds in one direction: a folder with a subfolder must not carry it, nor may a
        // file or a missing path. The empty dir.c may be reported either way, so its rows check
        // nothing here.
        if (row.m_bHoldsSubfolder || probe.m_kind != PathKind::Folder) {
            EXPECT_FALSE(probe.m_bNoSubfolders) << row.m_path;
        }
    }
}

}  // namespace
}  // namespace kelvane

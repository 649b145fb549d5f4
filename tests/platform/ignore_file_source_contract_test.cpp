// What every system's reader of git's ignore files promises, run against the one this build
// has: on Linux natively, in the Windows build under Wine. FIFOs and links are POSIX cases,
// below.
#include <gtest/gtest.h>

#include <string>

#include "contract_folder.h"
#include "platform/ignore_file_source.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvane {
namespace {

using Read = IgnoreFileSource::ReadResult;

// Runs the reader that SystemIgnoreFiles() returns against files and folders made afresh in a
// ContractFolder. The first test checks the result code together with the bytes ReadFile leaves in
// the caller's string; the second checks the questions asked about paths. The POSIX block adds a
// FIFO and symbolic links, where the in-tree flag decides whether a link is followed.
TEST(IgnoreFileSourceContract, ReadsRegularFilesWhole) {
    const ContractFolder folder;
    IgnoreFileSource& source = SystemIgnoreFiles();
    // The length 8 is given because the text holds a NUL: built from the bare literal, the string
    // would end after the five bytes "a.c\r\n".
    const std::string file = folder.Write("sub/.gitignore", std::string("a.c\r\n\0b\n", 8));
    const struct {
        std::string m_path;
        Read m_result;
        std::string m_bytes;
    } rows[] = {
        {file, Read::Read, std::string("a.c\r\n\0b\n", 8)},
        {folder.Write("empty", ""), Read::Read, ""},
        {folder.MakeFolder("dir"), Read::Missing, ""},
        {folder.Path("absent"), Read::Missing, ""},
        {folder.Path("absent/.gitignore"), Read::Missing, ""},
    };
    for (const auto& row : rows) {
        // For plain files, folders and absent paths the in-tree flag must make no difference; it
        // matters for links.
        for (const bool inTree : {false, true}) {
            // Filled beforehand so that a reader which appends, or leaves the string alone on
            // Missing or on an empty file, fails the comparison of bytes.
            std::string bytes = "left over";
            EXPECT_EQ(source.ReadFile(row.m_path, inTree, bytes), row.m_result) << row.m_path;
            EXPECT_EQ(bytes, row.m_bytes) << row.m_path;
        }
    }
}

TEST(IgnoreFileSourceContract, FoldersAndPaths) {
    const ContractFolder folder;
    IgnoreFileSource& source = SystemIgnoreFiles();
    const std::string sub = folder.MakeFolder("sub");
    // A .git that is a file, so Exists must hold for it although IsFolder does not.
    const std::string file = folder.Write("sub/.git", "gitdir: x\n");
    EXPECT_TRUE(source.IsFolder(sub));
    EXPECT_FALSE(source.IsFolder(file));
    EXPECT_TRUE(source.Exists(file));
    EXPECT_TRUE(source.Exists(sub));
    EXPECT_FALSE(source.Exists(folder.Path("absent")));
    const std::optional<std::string> real = source.RealFolder(sub);
    ASSERT_TRUE(real);
    EXPECT_TRUE(source.IsFolder(*real));
    // The resolved path must end in the folder's name, not in a separator.
    EXPECT_NE(real->back(), source.Separator());
    EXPECT_EQ(source.Separator(), ContractFolder::Separator());
}

#if !defined(_WIN32)
TEST(IgnoreFileSourcePosix, FifoIsNeverWaitedOnAndLinksInTheTreeAreNotRead) {
    const ContractFolder folder;
    IgnoreFileSource& source = SystemIgnoreFiles();
    const std::string fifo = folder.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string bytes;
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // reader that waited would hang the test instead of failing it.
    EXPECT_EQ(source.ReadFile(fifo, true, bytes), Read::Missing);
    EXPECT_EQ(source.ReadFile(fifo, false, bytes), Read::Missing);
    const std::string target = folder.Write("target", "a.c\n");
    const std::string link = folder.Path("link");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(source.ReadFile(link, true, bytes), Read::Missing);
    // The same link as above: with the flag true it counts as Missing, with false it is followed
    // to the target's four bytes.
    EXPECT_EQ(source.ReadFile(link, false, bytes), Read::Read);
    EXPECT_EQ(bytes, "a.c\n");
    const std::string linkedFolder = folder.Path("linked");
    ASSERT_EQ(::symlink(folder.MakeFolder("real").c_str(), linkedFolder.c_str()), 0);
    // A linked folder and its target must resolve to one and the same path.
    EXPECT_EQ(source.RealFolder(linkedFolder), source.RealFolder(folder.Path("real")));
}
#endif

}  // namespace
}  // namespace kelvane

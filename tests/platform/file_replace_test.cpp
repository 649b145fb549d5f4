// What every platform's ReplaceFileWhole promises: the new bytes whole or the old file as it
// was, and nothing of its own left beside it.
#include "platform/file_replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Gives each test a new folder, so Names can be compared with an exact set and a stray file shows
// up.
class FileReplaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("kelvane-replace-" + std::to_string(std::random_device()()));
        // False if the name already exists, so a test never starts in a folder with someone else's
        // files; the failed ASSERT skips the test body.
        ASSERT_TRUE(fs::create_directory(m_folder));
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    fs::path m_folder;
};

std::string ReadBytes(const fs::path& path) {
    // Binary mode keeps "\r\n" as two bytes on Windows. A file that cannot be opened reads as an
    // empty string.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct ReplaceCase {
    const char* m_name;
    std::optional<std::string> m_old;  // the file there before; nullopt: none
    std::string m_bytes;
};

TEST_F(FileReplaceTest, TheNewBytesTakeTheFilesPlaceWhole) {
    // The s suffix matters in the row with a NUL: it keeps all 13 bytes, where a plain literal
    // would stop after the first 11.
    const ReplaceCase cases[] = {
        {"no file there yet", std::nullopt, "path,name\n"},
        {"a longer file", "old contents, longer than the new ones\n"s, "a\n"},
        {"a shorter file", "x"s, "path,name\r\n\0\xFF"s},
        {"nothing over something", "x\n"s, ""},
    };
    for (const ReplaceCase& row : cases) {
        SCOPED_TRACE(row.m_name);
        const fs::path target = m_folder / "report.csv";
        // Clears what the row before left, so that a nullopt row has no file wherever it stands in
        // the table.
        fs::remove(target);
        if (row.m_old) {
            WriteBytes(target, *row.m_old);
        }
        EXPECT_EQ(ReplaceFileWhole(target.string(), row.m_bytes), 0);
        EXPECT_EQ(ReadBytes(target), row.m_bytes);
        // The exact set also catches a temporary file left beside the target.
        EXPECT_EQ(Names(), std::set<std::string>{"report.csv"});
    }
}

// What is there and is no regular file is neither opened nor replaced.
TEST_F(FileReplaceTest, AFolderOrAMissingFolderIsAFailureThatChangesNothing) {
    const fs::path folder = m_folder / "report.csv";
    fs::create_directory(folder);
    // A file inside lets the test see whether the folder was emptied or swapped for a new one of
    // the same name.
    WriteBytes(folder / "inside", "kept");
    EXPECT_NE(ReplaceFileWhole(folder.string(), "new"), 0);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(ReadBytes(folder / "inside"), "kept");

    EXPECT_NE(ReplaceFileWhole((m_folder / "missing" / "report.csv").string(), "new"), 0);
    // The folder from the first half is still the only entry, which shows that the missing parent
    // was not created either.
    EXPECT_EQ(Names(), std::set<std::string>{"report.csv"});
    EXPECT_NE(ReplaceFileWhole("", "new"), 0);
}

}  // namespace
}  // namespace kelvane

// kelvane-cli over a tree of files made to trip a line reader: every file's counts must be
// the ones the literal reader model gives.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "tests/core/reader_model.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;

// Pieces a hostile file is made of: line ends of all three kinds, NULs, Ctrl-Z, marks, and
// runs that put lines around the 255/256 and 511/512 limits of the growing buffer.
std::string HostileBytes(std::mt19937& random) {
    static const char* const kPieces[] = {"\n", "\r\n",   "\r", "/*",   "*/", "//", " ",   "\t",
                                          "x",  "int a;", "\0", "\x1A", "*",  "/",  "\x0C"};
    std::string bytes;
    const int parts = std::uniform_int_distribution<int>(0, 40)(random);
    for (int i = 0; i < parts; ++i) {
        const int pick = std::uniform_int_distribution<int>(0, 17)(random);
        if (pick < 15) {
            const char* piece = kPieces[pick];
            bytes.append(piece, pick == 10 ? 1 : std::char_traits<char>::length(piece));
        } else {
            static const int kRuns[] = {253, 254, 255, 256, 510, 511, 512, 1000, 5000};
            const int run = kRuns[std::uniform_int_distribution<int>(0, 8)(random)];
            bytes.append(static_cast<std::size_t>(run), pick == 15 ? 'y' : ' ');
        }
    }
    return bytes;
}

TEST(HostileTreeTest, EveryFileCountsAsTheReaderModelSays) {
    char pattern[] = "/tmp/kelvane-hostile-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    std::mt19937 random(20261222);
    std::map<std::string, ModelCount> expected;
    for (int i = 0; i < 300; ++i) {
        char folderName[16];
        std::snprintf(folderName, sizeof folderName, "d%d/e%d", i % 7, i % 3);
        const fs::path folder = root / folderName;
        fs::create_directories(folder);
        const std::string bytes = HostileBytes(random);
        char fileName[16];
        std::snprintf(fileName, sizeof fileName, "f%d.c", i);
        const fs::path file = folder / fileName;
        std::ofstream(file, std::ios::binary) << bytes;
        expected[file.string()] = ModelCountFile(bytes, Language::Cpp);
    }

    const std::string command =
        std::string(KELVANE_CLI_PATH) + " --lang c --format csv " + root.string();
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
        out.append(chunk, got);
    }
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "path,name,code,comment,blank,total");
    std::size_t rows = 0;
    while (std::getline(lines, line)) {
        ++rows;
        std::istringstream cells(line);
        std::string path, name, code, comment, blank, total;
        std::getline(cells, path, ',');
        std::getline(cells, name, ',');
        std::getline(cells, code, ',');
        std::getline(cells, comment, ',');
        std::getline(cells, blank, ',');
        std::getline(cells, total, ',');
        ASSERT_EQ(expected.count(path), 1u) << path;
        const LineCounts& want = expected[path].m_counts;
        EXPECT_EQ(code + "/" + comment + "/" + blank, std::to_string(want.m_nCode) + "/" +
                                                          std::to_string(want.m_nComment) + "/" +
                                                          std::to_string(want.m_nBlank))
            << path;
    }
    EXPECT_EQ(rows, expected.size());
    fs::remove_all(root);
}

}  // namespace
}  // namespace kelvane

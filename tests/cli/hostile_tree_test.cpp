// kelvane-cli over files made to trip it: a tree of contents made to trip a line reader,
// whose counts must be the ones the literal reader model gives, and names made to drive a
// terminal, which no place that shows them to a person may pass through.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/run.h"
#include "tests/cli/report_schema_check.h"
#include "tests/cli/run_in_process.h"
#include "tests/core/reader_model.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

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

// A name, the encoding it is read in, and how each place shows it.
struct HostileName {
    const char* m_szCase;
    std::string_view m_name;  // the file's name on disk
    const char* m_szEncoding;
    std::string_view m_shown;       // in the table to a pipe, and in a message
    std::string_view m_onTerminal;  // in the table on a UTF-8 terminal; empty: as m_shown
    std::string_view m_json;        // the JSON name as a reader gets it; empty: the name itself
};

const HostileName kHostileNames[] = {
    {"retitle and recolour",
     "\x1B]0;PWNED\x07\x1B[31mgone.c"sv,
     "utf-8",
     "\\x1B]0;PWNED\\x07\\x1B[31mgone.c"sv,
     {},
     {}},
    {"carriage return of a list from Windows", "list\r.c"sv, "utf-8", "list\\x0D.c"sv, {}, {}},
    {"line feed", "a\nb.c"sv, "utf-8", "a\\x0Ab.c"sv, {}, {}},
    {"bell", "\x07.c"sv, "utf-8", "\\x07.c"sv, {}, {}},
    {"delete", "\x7F.c"sv, "utf-8", "\\x7F.c"sv, {}, {}},
    {"C1 U+0080", "\xC2\x80.c"sv, "utf-8", "\\xC2\\x80.c"sv, {}, {}},
    {"C1 control sequence introducer",
     "\xC2\x9B"
     "31m.c"sv,
     "utf-8",
     "\\xC2\\x9B31m.c"sv,
     {},
     {}},
    {"C1 U+009F", "\xC2\x9F.c"sv, "utf-8", "\\xC2\\x9F.c"sv, {}, {}},
    {"line separator",
     "a\xE2\x80\xA8"
     "b.c"sv,
     "utf-8",
     "a\\xE2\\x80\\xA8b.c"sv,
     {},
     {}},
    {"paragraph separator",
     "a\xE2\x80\xA9"
     "b.c"sv,
     "utf-8",
     "a\\xE2\\x80\\xA9b.c"sv,
     {},
     {}},
    {"left-to-right embedding",
     "a\xE2\x80\xAA"
     "b.c"sv,
     "utf-8",
     "a\\xE2\\x80\\xAAb.c"sv,
     {},
     {}},
    {"right-to-left embedding",
     "a\xE2\x80\xAB"
     "b.c"sv,
     "utf-8",
     "a\\xE2\\x80\\xABb.c"sv,
     {},
     {}},
    {"pop directional formatting",
     "a\xE2\x80\xAC"
     "b.c"sv,
     "utf-8",
     "a\\xE2\\x80\\xACb.c"sv,
     {},
     {}},
    {"left-to-right override",
     "a\xE2\x80\xAD"
     "b.c"sv,
     "utf-8",
     "a\\xE2\\x80\\xADb.c"sv,
     {},
     {}},
    {"right-to-left override",
     "a\xE2\x80\xAE"
     "b.c"sv,
     "utf-8",
     "a\\xE2\\x80\\xAEb.c"sv,
     {},
     {}},
    {"left-to-right isolate",
     "a\xE2\x81\xA6"
     "b.c"sv,
     "utf-8",
     "a\\xE2\\x81\\xA6b.c"sv,
     {},
     {}},
    {"right-to-left isolate",
     "a\xE2\x81\xA7"
     "b.c"sv,
     "utf-8",
     "a\\xE2\\x81\\xA7b.c"sv,
     {},
     {}},
    {"first strong isolate",
     "a\xE2\x81\xA8"
     "b.c"sv,
     "utf-8",
     "a\\xE2\\x81\\xA8b.c"sv,
     {},
     {}},
    {"pop directional isolate",
     "a\xE2\x81\xA9"
     "b.c"sv,
     "utf-8",
     "a\\xE2\\x81\\xA9b.c"sv,
     {},
     {}},
    {"invalid UTF-8", "\xFF.c"sv, "utf-8", "\\xFF.c"sv, {}, "\\xFF.c"sv},
    {"overlong slash", "\xC0\xAF.c"sv, "utf-8", "\\xC0\\xAF.c"sv, {}, "\\xC0\\xAF.c"sv},
    {"a backslash is no escape", "a\\xFF.c"sv, "utf-8", "a\\\\xFF.c"sv, {}, {}},
    {"cp936 pair ending in 0x5C", "\x95\x5C.c"sv, "cp936", "\x95\x5C.c"sv, "\xE6\x98\x9E.c"sv,
     "\\x95\\\\.c"sv},
    {"cp936 escape behind a pair", "\xB4\xFA\x1B.c"sv, "cp936", "\xB4\xFA\\x1B.c"sv,
     "\xE4\xBB\xA3\\x1B.c"sv, "\\xB4\\xFA\x1B.c"sv},
    {"cp936 lone lead byte", "\x81.c"sv, "cp936", "\\x81.c"sv, {}, "\\x81.c"sv},
    {"single-byte C1 control",
     "\x9B"
     "31m.c"sv,
     "single-byte",
     "\\x9B31m.c"sv,
     {},
     "\\x9B31m.c"sv},
    {"single-byte letter", "caf\xE9.c"sv, "single-byte", "caf\xE9.c"sv, {}, "caf\\xE9.c"sv},
};

struct RunResult {
    int m_nExitCode = -1;
    std::string m_strOut;
    std::string m_strErr;
};

RunResult RunInProcess(const std::vector<std::string>& args,
                       const std::string* terminal = nullptr) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = test::RunCounterInProcess(args, out, err, terminal);
    return {code, out.str(), err.str()};
}

// What would act on a terminal of `codeset`: a control byte other than the line feed, and
// a C1 control; on a UTF-8 terminal also a bidi embedding, override or isolate, and a line or
// paragraph separator. In GB18030 the bytes 0x80..0x9F are trail bytes, no controls.
std::string FirstActiveSequence(std::string_view text, std::string_view codeset) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) {
            return "control byte " + std::to_string(byte);
        }
        if (codeset == "ISO-8859-1" && byte >= 0x80 && byte <= 0x9F) {
            return "C1 control";
        }
        if (codeset != "UTF-8") {
            continue;
        }
        const std::string_view rest = text.substr(i);
        if (byte == 0xC2 && rest.size() > 1 && static_cast<unsigned char>(rest[1]) <= 0x9F) {
            return "C1 control";
        }
        for (const std::string_view active :
             {"\xE2\x80\xA8"sv, "\xE2\x80\xA9"sv, "\xE2\x80\xAA"sv, "\xE2\x80\xAB"sv,
              "\xE2\x80\xAC"sv, "\xE2\x80\xAD"sv, "\xE2\x80\xAE"sv, "\xE2\x81\xA6"sv,
              "\xE2\x81\xA7"sv, "\xE2\x81\xA8"sv, "\xE2\x81\xA9"sv}) {
            if (rest.substr(0, active.size()) == active) {
                return "bidi or separator";
            }
        }
    }
    return {};
}

// Whether the table `out` has a row that starts with `shown`, the name cell, then its padding.
bool HasRow(const std::string& out, std::string_view shown) {
    std::string row = "\n";
    row += shown;
    row += "  ";
    return out.find(row) != std::string::npos;
}

// A CSV field as RFC 4180 writes it.
std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char ch : text) {
        quoted += ch;
        if (ch == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

TEST(HostileTreeTest, NoNameActsOnTheTerminal) {
    char pattern[] = "/tmp/kelvane-names-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    int row = 0;
    for (const HostileName& name : kHostileNames) {
        SCOPED_TRACE(name.m_szCase);
        fs::path folder = root / "r";
        folder += std::to_string(row++);
        fs::create_directories(folder);
        const std::string file = (folder / std::string(name.m_name)).string();
        std::ofstream(file, std::ios::binary) << "x;\n";
        const std::vector<std::string> table = {"--encoding", name.m_szEncoding, folder.string()};

        // The table, to a pipe and on terminals: the name whole on its row, and nothing that
        // acts on the terminal anywhere.
        const RunResult piped = RunInProcess(table);
        EXPECT_EQ(piped.m_nExitCode, 0) << piped.m_strErr;
        EXPECT_TRUE(HasRow(piped.m_strOut, name.m_shown)) << piped.m_strOut;
        EXPECT_EQ(FirstActiveSequence(piped.m_strOut, "UTF-8"), "");
        const std::string utf8 = "UTF-8";
        const RunResult shown = RunInProcess(table, &utf8);
        EXPECT_TRUE(
            HasRow(shown.m_strOut, name.m_onTerminal.empty() ? name.m_shown : name.m_onTerminal))
            << shown.m_strOut;
        for (const std::string codeset : {"UTF-8", "GB18030", "ISO-8859-1"}) {
            EXPECT_EQ(FirstActiveSequence(RunInProcess(table, &codeset).m_strOut, codeset), "")
                << codeset;
        }

        // A message: a listed path that is not there.
        const std::string missing = (root / "gone").string() + "/" + std::string(name.m_name);
        const std::string list = (root / "list").string();
        std::ofstream(list, std::ios::binary | std::ios::trunc) << missing << '\0';
        const RunResult reported = RunInProcess(
            {"--encoding", name.m_szEncoding, "--files-from", list, "--null", folder.string()});
        EXPECT_EQ(reported.m_nExitCode, 2);
        EXPECT_EQ(reported.m_strErr, "kelvane-cli: " + (root / "gone").string() + "/" +
                                         std::string(name.m_shown) + ": 没有那个文件或目录\n");

        // A list of paths that is not there.
        const RunResult unlisted = RunInProcess(
            {"--encoding", name.m_szEncoding, "--files-from", missing, folder.string()});
        EXPECT_EQ(unlisted.m_nExitCode, 2);
        EXPECT_EQ(unlisted.m_strErr, "kelvane-cli: " + (root / "gone").string() + "/" +
                                         std::string(name.m_shown) + ": 没有那个文件或目录\n");

        // A folder git does not list: not in a work tree, or no git to run.
        const fs::path untracked = root / "untracked" / std::string(name.m_name);
        fs::create_directories(untracked);
        const RunResult unlistable =
            RunInProcess({"--encoding", name.m_szEncoding, "--git", untracked.string()});
        EXPECT_NE(unlistable.m_nExitCode, 0);
        const std::string gitPrefix = "kelvane-cli: " + (root / "untracked").string() + "/" +
                                      std::string(name.m_shown) + ": ";
        // After git's own message, when it gave one.
        const std::size_t said = unlistable.m_strErr.find(gitPrefix);
        EXPECT_TRUE(said == 0 ||
                    (said != std::string::npos && unlistable.m_strErr[said - 1] == '\n'))
            << unlistable.m_strErr;
        EXPECT_EQ(FirstActiveSequence(unlistable.m_strErr, "UTF-8"), "");

        // The option parser's message, which quotes the argument.
        const RunResult wrong = RunInProcess({"--lang", std::string(name.m_name), folder.string()});
        EXPECT_EQ(wrong.m_nExitCode, 2);
        EXPECT_EQ(FirstActiveSequence(wrong.m_strErr, "UTF-8"), "") << wrong.m_strErr;
        if (std::string_view(name.m_szEncoding) == "utf-8") {
            // On the first line, whole, as any message shows a name.
            const std::string firstLine = wrong.m_strErr.substr(0, wrong.m_strErr.find('\n'));
            EXPECT_NE(firstLine.find(name.m_shown), std::string::npos) << wrong.m_strErr;
        }

        // CSV and JSON lose nothing.
        const RunResult csv =
            RunInProcess({"--encoding", name.m_szEncoding, "--format", "csv", folder.string()});
        EXPECT_EQ(csv.m_strOut, "path,name,code,comment,blank,total\n" + CsvField(file) + "," +
                                    CsvField(name.m_name) + ",1,0,1,2\n");
        // On a terminal CSV is for a person: nothing in it acts there.
        const std::vector<std::string> csvArgs = {"--encoding", name.m_szEncoding, "--format",
                                                  "csv", folder.string()};
        for (const std::string codeset : {"UTF-8", "GB18030", "ISO-8859-1"}) {
            EXPECT_EQ(FirstActiveSequence(RunInProcess(csvArgs, &codeset).m_strOut, codeset), "")
                << codeset;
        }
        const RunResult json =
            RunInProcess({"--encoding", name.m_szEncoding, "--format", "json", folder.string()});
        const nlohmann::json document = test::ParseReport(json.m_strOut);
        const nlohmann::json& entry = document.at("files").at(0);
        if (name.m_json.empty()) {
            EXPECT_EQ(entry.at("name").get<std::string>(), name.m_name);
            EXPECT_FALSE(entry.contains("name_escaped"));
        } else {
            EXPECT_EQ(entry.at("name").get<std::string>(), name.m_json);
            EXPECT_EQ(entry.at("name_escaped"), true);
        }
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace kelvane

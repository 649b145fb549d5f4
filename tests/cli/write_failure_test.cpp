// Output that never reaches its reader is no success, whatever was asked for: help, version
// and reports alike end with the same message and status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "tests/cli/run_in_process.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;

// Takes nothing: every write fails, as on a full disk or a closed pipe.
class RefusingBuffer final : public std::streambuf {
  protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

struct Outcome {
    int m_nExitCode = -1;
    std::string m_strErr;
};

Outcome RunWith(const std::vector<std::string>& args, std::ostream& out) {
    std::ostringstream err;
    const int code = test::RunCounterInProcess(args, out, err);
    return {code, err.str()};
}

TEST(WriteFailureTest, EveryOutputChecksItsWrite) {
    // Made the same way on every system: the Windows build runs this test too.
    const fs::path root =
        fs::temp_directory_path() /
        ("kelvane-write-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(std::random_device()()));
    ASSERT_TRUE(fs::create_directory(root));
    std::ofstream(root / "a.c") << "x;\n";

    const std::string reportMessage = [&] {
        RefusingBuffer refusing;
        std::ostream out(&refusing);
        return RunWith({root.string()}, out).m_strErr;
    }();
    EXPECT_EQ(reportMessage.rfind("kelvane-cli: ", 0), 0u) << reportMessage;

    const std::vector<std::string> cases[] = {
        {"--help"},
        {"-h"},
        {"--version"},
        {"--format", "csv", root.string()},
        {"--format", "json", "--summary", root.string()},
    };
    for (const std::vector<std::string>& args : cases) {
        std::ostringstream good;
        const Outcome written = RunWith(args, good);
        EXPECT_EQ(written.m_nExitCode, 0) << args[0] << written.m_strErr;
        EXPECT_EQ(written.m_strErr, "") << args[0];

        RefusingBuffer refusing;
        std::ostream refused(&refusing);
        const Outcome lost = RunWith(args, refused);
        EXPECT_EQ(lost.m_nExitCode, 1) << args[0];
        EXPECT_EQ(lost.m_strErr, reportMessage) << args[0];
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace kelvane

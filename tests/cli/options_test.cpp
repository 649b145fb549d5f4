#include "cli/options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kelvane {
namespace {

struct Outcome {
    ParsedOptions parsed;
    std::string out;
    std::string err;
};

Outcome Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "kelvane-cli");
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.parsed = ParseOptions(static_cast<int>(argv.size()), argv.data(), out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

struct AcceptedCase {
    const char* name;
    std::vector<std::string> args;
    Language language;
    OutputFormat format;
    std::optional<NameEncoding> encoding;
    std::vector<std::string> paths;
};

TEST(ParseOptionsTest, Accepted) {
    const AcceptedCase cases[] = {
        {"defaults", {"src"}, Language::Cpp, OutputFormat::Table, std::nullopt, {"src"}},
        {"short language name",
         {"--lang", "java", "a"},
         Language::Java,
         OutputFormat::Table,
         std::nullopt,
         {"a"}},
        {"combo text",
         {"--lang", "Basic", "a"},
         Language::Basic,
         OutputFormat::Table,
         std::nullopt,
         {"a"}},
        {"combo text with a slash",
         {"--lang=C/C++", "a"},
         Language::Cpp,
         OutputFormat::Table,
         std::nullopt,
         {"a"}},
        {"upper-case short name",
         {"--lang", "JAVA", "a"},
         Language::Java,
         OutputFormat::Table,
         std::nullopt,
         {"a"}},
        {"csv", {"--format", "csv", "a"}, Language::Cpp, OutputFormat::Csv, std::nullopt, {"a"}},
        {"json in capitals",
         {"--format", "JSON", "a"},
         Language::Cpp,
         OutputFormat::Json,
         std::nullopt,
         {"a"}},
        {"utf-8 names",
         {"--encoding", "utf-8", "a"},
         Language::Cpp,
         OutputFormat::Table,
         NameEncoding::Utf8,
         {"a"}},
        {"single-byte names",
         {"--encoding", "Single-Byte", "a"},
         Language::Cpp,
         OutputFormat::Table,
         NameEncoding::SingleByte,
         {"a"}},
        {"cp936 names",
         {"--encoding", "CP936", "a"},
         Language::Cpp,
         OutputFormat::Table,
         NameEncoding::Cp936,
         {"a"}},
        {"paths keep their order",
         {"b", "a", "--lang", "c", "b"},
         Language::Cpp,
         OutputFormat::Table,
         std::nullopt,
         {"b", "a", "b"}},
        {"a path after -- may start with a dash",
         {"--", "-odd.c"},
         Language::Cpp,
         OutputFormat::Table,
         std::nullopt,
         {"-odd.c"}},
    };
    for (const AcceptedCase& c : cases) {
        const Outcome outcome = Parse(c.args);
        ASSERT_TRUE(outcome.parsed.m_options) << c.name << ": " << outcome.err;
        const Options& options = *outcome.parsed.m_options;
        EXPECT_EQ(options.m_languages, std::vector<Language>{c.language}) << c.name;
        EXPECT_EQ(options.m_format, c.format) << c.name;
        EXPECT_EQ(options.m_encoding, c.encoding) << c.name;
        EXPECT_EQ(options.m_paths, c.paths) << c.name;
        EXPECT_EQ(outcome.err, "") << c.name;
    }
}

TEST(ParseOptionsTest, JobsAndProgress) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        unsigned jobs;
        bool progress;
    } cases[] = {
        {"defaults", {"a"}, DefaultJobs(), true},
        {"one job", {"--jobs", "1", "a"}, 1, true},
        {"short form", {"-j", "8", "a"}, 8, true},
        {"the most", {"--jobs=1024", "a"}, 1024, true},
        {"no progress line", {"--no-progress", "a"}, DefaultJobs(), false},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Parse(c.args);
        ASSERT_TRUE(outcome.parsed.m_options) << c.name << ": " << outcome.err;
        EXPECT_EQ(outcome.parsed.m_options->m_nJobs, c.jobs) << c.name;
        EXPECT_EQ(outcome.parsed.m_options->m_bProgress, c.progress) << c.name;
    }
    EXPECT_GE(DefaultJobs(), 1u);
}

struct StopCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* outHas;  // empty: nothing on stdout
    const char* errHas;  // empty: nothing on stderr
};

TEST(ParseOptionsTest, Stops) {
    const StopCase cases[] = {
        {"help", {"--help"}, 0, "--format", ""},
        {"help with paths", {"-h", "src"}, 0, "--encoding", ""},
        {"version", {"--version"}, 0, "kelvane-cli 1.0.0.1\n", ""},
        {"no path", {}, 2, "", "PATH"},
        {"unknown language", {"--lang", "cobol", "a"}, 2, "", "--lang"},
        {"unknown format", {"--format", "xml", "a"}, 2, "", "--format"},
        {"unknown encoding", {"--encoding", "latin1", "a"}, 2, "", "--encoding"},
        {"unknown option", {"--fast", "a"}, 2, "", "--fast"},
        {"missing option value", {"a", "--lang"}, 2, "", "--lang"},
        {"option given twice", {"--format", "csv", "--format", "json", "a"}, 2, "", "--format"},
        {"no jobs", {"--jobs", "0", "a"}, 2, "", "--jobs"},
        {"too many jobs", {"--jobs", "1025", "a"}, 2, "", "--jobs"},
        {"jobs not a number", {"--jobs", "all", "a"}, 2, "", "--jobs"},
    };
    for (const StopCase& c : cases) {
        const Outcome outcome = Parse(c.args);
        EXPECT_FALSE(outcome.parsed.m_options) << c.name;
        EXPECT_EQ(outcome.parsed.m_nExitCode, c.exitCode) << c.name;
        if (*c.outHas == '\0') {
            EXPECT_EQ(outcome.out, "") << c.name;
        } else {
            EXPECT_NE(outcome.out.find(c.outHas), std::string::npos)
                << c.name << ": " << outcome.out;
        }
        if (*c.errHas == '\0') {
            EXPECT_EQ(outcome.err, "") << c.name;
        } else {
            EXPECT_NE(outcome.err.find(c.errHas), std::string::npos)
                << c.name << ": " << outcome.err;
        }
    }
}

TEST(ParseOptionsTest, UsageErrorShowsTheUsage) {
    const Outcome outcome = Parse({"--format", "xml", "a"});
    EXPECT_NE(outcome.err.find("Usage:"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace kelvane

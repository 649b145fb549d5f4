#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/child_process.h"

namespace kelvane {

// The system's spelling of what differs between the two builds' tests.
extern const char kPathListSeparator;
extern const std::string_view kExecutableSuffix;
extern const std::string_view kOtherAbsoluteFolder;  // a folder every machine has

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// The NUL-terminated items the stand-in writes.
std::vector<std::string> Items(std::string_view output);

// A scratch folder holding the stand-in as `git` in a folder of its own (whose name has a
// space and a Chinese character in it), put alone on PATH; the working folder, PATH and every
// variable set through SetVariable are restored at the end.
class ChildProcessTest : public ::testing::Test {
  public:
    void SetUp() override;
    void TearDown() override;

    // Sets (or, with nullopt, removes) a variable of this process, the child's parent.
    void SetVariable(const std::string& name, const std::optional<std::string>& value);
    std::optional<std::string> GetVariable(const std::string& name) const;
    // Copies the stand-in to `folder`/`name` + the executable suffix.
    std::filesystem::path PlantStandIn(const std::filesystem::path& folder,
                                       std::string_view name) const;
    // Runs `git` (the stand-in) with `args`, keeping and setting what is named.
    ChildOutput RunGit(const std::vector<std::string>& args,
                       const std::vector<std::string>& kept = {},
                       const std::vector<std::pair<std::string, std::string>>& set = {}) const;
    // The child's environment entries whose names begin with `prefix`, in name order.
    std::vector<std::string> ChildVariables(const ChildCommand& command,
                                            std::string_view prefix) const;

    std::filesystem::path m_root;
    std::filesystem::path m_bin;  // holds the stand-in as git
    std::filesystem::path m_git;

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
    std::filesystem::path m_workingFolder;
};

}  // namespace kelvane

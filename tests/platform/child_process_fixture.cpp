#include "child_process_fixture.h"

#include <algorithm>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include "platform/win_text.h"
#else
#include <unistd.h>

#include <climits>
#include <cstdlib>
#endif

namespace kelvane {

namespace fs = std::filesystem;

#ifdef _WIN32
const char kPathListSeparator = ';';
const std::string_view kExecutableSuffix = ".exe";
const std::string_view kOtherAbsoluteFolder = "C:\\windows";

namespace {

fs::path OwnFolder() {
    std::wstring path(32768, L'\0');
    // The call returns the length without the terminator, so the resize cuts the buffer down to
    // the path itself.
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return fs::path(path).parent_path();
}

void SetSystemVariable(const std::string& name, const std::optional<std::string>& value) {
    // A null value pointer removes the variable. The converted strings are temporaries that last
    // until the call returns.
    SetEnvironmentVariableW(WideFromUtf8(name).c_str(),
                            value ? WideFromUtf8(*value).c_str() : nullptr);
}

std::optional<std::string> GetSystemVariable(const std::string& name) {
    const std::wstring wide = WideFromUtf8(name);
    const DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
    // Zero means there is no such variable. Otherwise the size counts the terminator: for "abc" it
    // is 4, and the second call returns 3, which trims it off.
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(wide.c_str(), value.data(), size));
    return Utf8FromWide(value);
}

}  // namespace
#else
const char kPathListSeparator = ':';
const std::string_view kExecutableSuffix = "";
const std::string_view kOtherAbsoluteFolder = "/usr/bin";

namespace {

fs::path OwnFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

void SetSystemVariable(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
}

std::optional<std::string> GetSystemVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace
#endif

fs::path PathFromUtf8(std::string_view utf8) {
    // Going through u8string makes the bytes count as UTF-8 whatever the system's narrow encoding
    // is.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

std::vector<std::string> Items(std::string_view output) {
    std::vector<std::string> items;
    // The bytes a, NUL, NUL, b give "a", "" and "b": an empty item is kept, a NUL at the very end
    // starts no further item, and a last item without its NUL still counts.
    for (std::size_t start = 0; start < output.size();) {
        std::size_t end = output.find('\0', start);
        if (end == std::string_view::npos) {
            end = output.size();
        }
        items.emplace_back(output.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

void ChildProcessTest::SetUp() {
    std::random_device random;
    m_root = fs::temp_directory_path() / ("kelvane-child-" + std::to_string(random()));
    m_bin = m_root / PathFromUtf8("bin dir \xE4\xB8\xAD");
    fs::create_directories(m_bin);
    m_git = PlantStandIn(m_bin, "git");
    m_workingFolder = fs::current_path();
    SetVariable("PATH", Utf8FromPath(m_bin));
}

void ChildProcessTest::TearDown() {
    // Comes before the removal below, since Windows will not delete a folder that is a process's
    // current one.
    fs::current_path(m_workingFolder);
    // Newest first, so that a variable set twice gets its first saved value back.
    std::reverse(m_saved.begin(), m_saved.end());
    for (const auto& [name, value] : m_saved) {
        SetSystemVariable(name, value);
    }
    m_saved.clear();
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

void ChildProcessTest::SetVariable(const std::string& name,
                                   const std::optional<std::string>& value) {
    // The old value has to be read before it is overwritten. A nullopt saved here makes TearDown
    // remove the variable again.
    m_saved.emplace_back(name, GetSystemVariable(name));
    SetSystemVariable(name, value);
}

std::optional<std::string> ChildProcessTest::GetVariable(const std::string& name) const {
    return GetSystemVariable(name);
}

fs::path ChildProcessTest::PlantStandIn(const fs::path& folder, std::string_view name) const {
    fs::create_directories(folder);
    const fs::path planted =
        folder / PathFromUtf8(std::string(name) + std::string(kExecutableSuffix));
    fs::copy_file(OwnFolder() / ("child_stand_in" + std::string(kExecutableSuffix)), planted,
                  fs::copy_options::overwrite_existing);
    return planted;
}

ChildOutput ChildProcessTest::RunGit(
    const std::vector<std::string>& args, const std::vector<std::string>& kept,
    const std::vector<std::pair<std::string, std::string>>& set) const {
    ChildCommand command;
    command.m_args = {"git"};
    command.m_args.insert(command.m_args.end(), args.begin(), args.end());
    command.m_keptVariables = kept;
    command.m_setVariables = set;
    return RunChild(command);
}

std::vector<std::string> ChildProcessTest::ChildVariables(const ChildCommand& command,
                                                          std::string_view prefix) const {
    const ChildOutput child = RunChild(command);
    // An EXPECT because ASSERT macros cannot be used in a function that returns a value; the code
    // below still runs after a failure.
    EXPECT_TRUE(child.m_bStarted) << child.m_strError;
    std::vector<std::string> found;
    for (const std::string& entry : Items(child.m_strOutput)) {
        // The prefix is matched against the whole NAME=value entry, so "A=" picks the variable A
        // alone while "A" also picks AB.
        if (entry.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(entry);
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace kelvane

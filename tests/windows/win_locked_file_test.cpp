// Files another process holds: the test program starts itself again as that process.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <iostream>
#include <string>

#include "platform/source_file.h"
#include "platform/win_text.h"
#include "win_test_folder.h"

namespace kelvane {
namespace {

constexpr char kHoldFlag[] = "--hold";

// The child: opens `path` as `how` says, says so on its standard output, and keeps the
// file until its standard input closes.
int Hold(const std::string& how, const std::string& path) {
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (how == "exclusive") {
        share = 0;
    }
    HANDLE file = CreateFileW(LongPathForm(path).c_str(), GENERIC_READ | GENERIC_WRITE, share,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 3;
    }
    if (how == "locked") {
        OVERLAPPED whole{};
        if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
            return 4;
        }
    }
    if (how == "writing") {
        DWORD written = 0;
        WriteFile(file, "x", 1, &written, nullptr);  // at the start: "xnt a;"
    }
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "ready\n", 6, &written, nullptr);
    char byte = 0;
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got > 0) {
    }
    CloseHandle(file);
    return 0;
}

// Another process holding a file, for as long as the object lives.
class Holder {
  public:
    Holder(const std::string& how, const std::string& path) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE childIn = nullptr;
        HANDLE childOut = nullptr;
        CreatePipe(&childIn, &m_toChild, &inherit, 0);
        CreatePipe(&m_fromChild, &childOut, &inherit, 0);
        SetHandleInformation(m_toChild, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(m_fromChild, HANDLE_FLAG_INHERIT, 0);
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring command = L"\"" + std::wstring(self) + L"\" " + WideFromUtf8(kHoldFlag) +
                               L" " + WideFromUtf8(how) + L" \"" + WideFromUtf8(path) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        m_bStarted = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                    nullptr, &startup, &m_process) != 0;
        CloseHandle(childIn);
        CloseHandle(childOut);
        char ready[6] = {};
        DWORD got = 0;
        m_bReady = m_bStarted && ReadFile(m_fromChild, ready, sizeof ready, &got, nullptr) &&
                   got == sizeof ready && std::memcmp(ready, "ready\n", 6) == 0;
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    ~Holder() {
        CloseHandle(m_toChild);
        if (m_bStarted) {
            WaitForSingleObject(m_process.hProcess, INFINITE);
            CloseHandle(m_process.hThread);
            CloseHandle(m_process.hProcess);
        }
        CloseHandle(m_fromChild);
    }
    bool Ready() const { return m_bReady; }

  private:
    HANDLE m_toChild = nullptr;
    HANDLE m_fromChild = nullptr;
    PROCESS_INFORMATION m_process{};
    bool m_bStarted = false;
    bool m_bReady = false;
};

// Whether a read of `path`, which another process has locked, is refused.
bool ReadsAreRefused(const std::string& path) {
    HANDLE file =
        CreateFileW(LongPathForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    char byte = 0;
    DWORD got = 0;
    const bool refused = ReadFile(file, &byte, 1, &got, nullptr) == 0;
    CloseHandle(file);
    return refused;
}

TEST(WinLockedFileTest, FilesHeldByAnotherProcess) {
    struct Case {
        const char* m_how;
        CountStatus m_status;
        LineCounts m_counts;
    };
    const Case cases[] = {
        {"shared", CountStatus::Ok, {1, 1, 1}},
        {"writing", CountStatus::Ok, {1, 1, 1}},     // the writer goes on; so does the count
        {"exclusive", CountStatus::NotCounted, {}},  // cannot be opened at all
        {"locked", CountStatus::ReadError, {}},      // opens, but every read is refused
    };
    // Wine takes byte-range locks as advisory, and reads go through: such a file counts.
    const WinTestFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.Write(std::string(c.m_how) + ".c", "int a;\n// b\n");
        const Holder holder(c.m_how, path);
        ASSERT_TRUE(holder.Ready()) << c.m_how;
        const bool locked = std::string(c.m_how) == "locked";
        if (locked && !ReadsAreRefused(path)) {
            std::cout << "[ INFO     ] this system does not enforce locks on reads\n";
            continue;
        }
        LineCounter counter;
        const FileCount count = CountSourceFile(counter, path, Language::Cpp);
        EXPECT_EQ(count.m_status, c.m_status) << c.m_how;
        EXPECT_EQ(count.m_counts, c.m_counts) << c.m_how;
    }
}

}  // namespace
}  // namespace kelvane

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], kelvane::kHoldFlag) == 0) {
        return kelvane::Hold(argv[2], argv[3]);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

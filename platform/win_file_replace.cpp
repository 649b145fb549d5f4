#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cwchar>

#include "platform/file_replace.h"
#include "platform/win_text.h"

namespace kelvane {
namespace {

// A name longer than this is cut in the temporary's name, which must stay within 255.
constexpr std::size_t kMaxNameInTemporary = 200;
// Names taken by others (or left by a crash) are passed over; this many in a row is no chance.
constexpr int kMaxNameTries = 100;

// The failure's code, never 0, which would read as success.
DWORD LastError() {
    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_GEN_FAILURE;
}

// The device namespace holds pipes, consoles and devices: only a drive in it ("\\.\C:\...")
// leads to disk files.
bool InDeviceNamespace(const std::wstring& path) {
    if (path.compare(0, 4, L"\\\\.\\") != 0) {
        return false;
    }
    return !(path.size() >= 7 && path[5] == L':' && path[6] == L'\\');
}

// A name beside `name` that no one is likely to hold: the process, a clock and a count.
std::wstring TemporaryName(const std::wstring& name) {
    static std::atomic<std::uint64_t> counter{0};
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const std::uint64_t mix = (static_cast<std::uint64_t>(GetCurrentProcessId()) << 40) ^
                              static_cast<std::uint64_t>(now.QuadPart) ^
                              (counter++ * 0x9E3779B97F4A7C15U);
    wchar_t suffix[24];
    std::swprintf(suffix, sizeof suffix / sizeof suffix[0], L".%012llx.tmp",
                  static_cast<unsigned long long>(mix & 0xFFFFFFFFFFFFULL));
    std::wstring temp(1, L'.');
    temp.append(name, 0, kMaxNameInTemporary).append(suffix);
    return temp;
}

DWORD WriteAll(HANDLE file, std::string_view bytes) {
    // WriteFile takes at most 4 GB less one byte a call.
    constexpr std::size_t kMaxWrite = 1U << 30;
    while (!bytes.empty()) {
        const DWORD want = static_cast<DWORD>(bytes.size() < kMaxWrite ? bytes.size() : kMaxWrite);
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), want, &written, nullptr)) {
            return LastError();
        }
        bytes.remove_prefix(written);
    }
    return FlushFileBuffers(file) ? 0 : LastError();
}

}  // namespace

int ReplaceFileWhole(const std::string& path, std::string_view bytes) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return ERROR_INVALID_NAME;
    }
    const std::wstring target = LongPathForm(path);
    if (target.empty() || InDeviceNamespace(target)) {
        return ERROR_INVALID_NAME;
    }
    const std::size_t separator = target.find_last_of(L"\\/");
    if (separator == std::wstring::npos || separator + 1 == target.size()) {
        return ERROR_INVALID_NAME;
    }
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = LastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            return static_cast<int>(error);
        }
    } else if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        return ERROR_ACCESS_DENIED;
    }

    const std::wstring folder = target.substr(0, separator + 1);
    const std::wstring name = target.substr(separator + 1);
    std::wstring temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int tries = 1;; ++tries) {
        temp = folder + TemporaryName(name);
        // CREATE_NEW: a name someone else holds, a link among them, is never opened.
        file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            break;
        }
        const DWORD error = LastError();
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) ||
            tries == kMaxNameTries) {
            return static_cast<int>(error);
        }
    }
    DWORD error = WriteAll(file, bytes);
    if (!CloseHandle(file) && error == 0) {
        error = LastError();
    }
    if (error == 0 && !MoveFileExW(temp.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = LastError();
    }
    if (error != 0) {
        DeleteFileW(temp.c_str());
    }
    return static_cast<int>(error);
}

}  // namespace kelvane

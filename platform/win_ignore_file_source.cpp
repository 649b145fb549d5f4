/*
 * Answers questions about ignore files and the folders around them through Win32 calls, with paths
 * and results in UTF-8. Reading and the existence checks go through LongPathForm first, while
 * RealFolder adds no prefix to the path it gives back. Failures come back as a ReadResult, false
 * or nullopt. The one object that callers share has no fields, so no call depends on an earlier
 * one.
 */
#include <windows.h>

#include <cstdlib>

#include "platform/ignore_file_source.h"
#include "platform/win_text.h"

namespace kelvane {
namespace {

// An unset variable gives nullopt and a set but empty one an empty string; Home tells the two
// apart.
std::optional<std::string> Variable(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value != nullptr ? std::optional<std::string>(Utf8FromWide(value)) : std::nullopt;
}

// An empty wide form means that the path was empty or could not be resolved, and it is reported
// like a path that is not there.
DWORD Attributes(const std::string& path) {
    const std::wstring wide = LongPathForm(path);
    return wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
}

class WinIgnoreFiles final : public IgnoreFileSource {
  public:
    ReadResult ReadFile(const std::string& path, bool inTree, std::string& bytes) override {
        bytes.clear();
        const std::wstring wide = LongPathForm(path);
        // c_str() ends at the first NUL, so a path holding one would open a different, shorter
        // name.
        if (wide.empty() || path.find('\0') != std::string::npos) {
            return ReadResult::Missing;
        }
        // A link in the tree is opened as itself, and then passed over, as git does.
        HANDLE file = CreateFileW(
            wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, inTree ? FILE_FLAG_OPEN_REPARSE_POINT : 0, nullptr);
        // A want of handles or memory is told apart from the rest; a refused or locked file counts
        // as Missing like an absent one.
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            return error == ERROR_TOO_MANY_OPEN_FILES || error == ERROR_NOT_ENOUGH_MEMORY ||
                           error == ERROR_OUTOFMEMORY
                       ? ReadResult::Shortage
                       : ReadResult::Missing;
        }
        // Stays Missing unless the checks below pass, so that whichever one fails still reaches
        // CloseHandle.
        ReadResult result = ReadResult::Missing;
        BY_HANDLE_FILE_INFORMATION info;
        // Only disk files are read: a pipe or a device could block.
        if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                0 &&
            info.nFileSizeHigh == 0 && info.nFileSizeLow <= kMaxIgnoreFileSize) {
            result = ReadResult::Read;
            char buffer[65536];
            for (;;) {
                DWORD got = 0;
                if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
                    result = ReadResult::Missing;
                    break;
                }
                if (got == 0) {
                    break;
                }
                // The size checked above may be out of date, as writers are let in while the file
                // is read; one that grows past the limit is dropped whole, not cut short.
                if (bytes.size() + got > kMaxIgnoreFileSize) {
                    result = ReadResult::Missing;
                    break;
                }
                bytes.append(buffer, got);
            }
        }
        CloseHandle(file);
        // Clears what was read before a failure, so bytes is filled only along with Read.
        if (result != ReadResult::Read) {
            bytes.clear();
        }
        return result;
    }

    bool IsFolder(const std::string& path) override {
        const DWORD attributes = Attributes(path);
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    bool Exists(const std::string& path) override {
        return Attributes(path) != INVALID_FILE_ATTRIBUTES;
    }

    // Works on the text of the path: links are not resolved, and the folder need not exist. The
    // first call counts the closing NUL and the second does not: "C:\src" gives 7, then 6.
    std::optional<std::string> RealFolder(const std::string& folder) override {
        const std::wstring wide = WideFromUtf8(folder);
        const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
        if (size == 0) {
            return std::nullopt;
        }
        std::wstring full(size, L'\0');
        const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
        if (length == 0 || length >= size) {
            return std::nullopt;
        }
        full.resize(length);
        // Stops at three characters to keep "C:\" whole, since "C:" alone means the current folder
        // of that drive.
        while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) {
            full.pop_back();
        }
        return Utf8FromWide(full);
    }

    // Git for Windows takes HOME first, then the profile folder.
    std::optional<std::string> Home() override {
        std::optional<std::string> home = Variable(L"HOME");
        return home && !home->empty() ? home : Variable(L"USERPROFILE");
    }
    std::optional<std::string> ConfigHome() override { return Variable(L"XDG_CONFIG_HOME"); }
    char Separator() const override { return '\\'; }
};

}  // namespace

// Made at the first call and kept until the process ends; callers must not delete it.
IgnoreFileSource& SystemIgnoreFiles() {
    static WinIgnoreFiles files;
    return files;
}

}  // namespace kelvane

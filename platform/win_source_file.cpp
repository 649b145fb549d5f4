#include <windows.h>

#include <cerrno>
#include <cstdint>

#include "platform/source_file.h"
#include "platform/win_text.h"

namespace kelvane {
namespace {

class HandleSource final : public ByteSource {
  public:
    explicit HandleSource(HANDLE file) : m_file(file) {}
    HandleSource(const HandleSource&) = delete;
    HandleSource& operator=(const HandleSource&) = delete;
    ~HandleSource() override { CloseHandle(m_file); }

    std::int64_t Read(char* buffer, std::size_t size) override {
        // ReadFile takes at most 4 GB less one byte a call; the counter asks far less.
        constexpr std::size_t kMaxRead = 1U << 30;
        const DWORD want = static_cast<DWORD>(size < kMaxRead ? size : kMaxRead);
        DWORD got = 0;
        if (!ReadFile(m_file, buffer, want, &got, nullptr)) {
            return -1;  // a locked range, a vanished network share, a bad sector
        }
        return static_cast<std::int64_t>(got);
    }

  private:
    HANDLE m_file;
};

// The device namespace holds pipes, consoles and devices; only a drive in it ("\\.\C:\...")
// leads to disk files, and nothing else there is even opened: connecting to a pipe would
// take one of its server's instances.
bool InDeviceNamespace(const std::wstring& path) {
    if (path.compare(0, 4, L"\\\\.\\") != 0) {
        return false;
    }
    return !(path.size() >= 7 && path[5] == L':' && path[6] == L'\\');
}

// The C library's code for why CreateFileW failed, in the words the counter reports.
int ErrorOfOpen(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EBUSY;
        default:
            return EIO;
    }
}

// Opens the file at `wide`, a LongPathForm. `knownRegular`: a folder listing gave it as a
// file that is no reparse point, so under the \\?\ form it can be no device.
OpenedSource OpenWide(const std::wstring& wide, bool knownRegular) {
    if (wide.empty() || InDeviceNamespace(wide)) {
        return {};
    }
    // Others may go on reading, writing, renaming or deleting the file while it is counted.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Missing, a folder, no access, or held without sharing.
        OpenedSource failed;
        failed.m_nError = ErrorOfOpen(GetLastError());
        return failed;
    }
    // Only disk files are read: a device or a pipe reached some other way (a link, a name the
    // user gave) could block. A folder never opens here, without FILE_FLAG_BACKUP_SEMANTICS.
    if (!knownRegular && GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return {};
    }
    return {std::make_unique<HandleSource>(file)};
}

}  // namespace

OpenedSource OpenSourceFile(const std::string& path, bool knownRegular, std::size_t listedFrom) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return {};
    }
    return OpenWide(LongPathForm(path, listedFrom), knownRegular);
}

OpenedSource OpenNamedStream(const std::string& path) {
    // Only standard input: a named pipe lives in the device namespace, which is never opened.
    if (path != "-") {
        return {};
    }
    HANDLE process = GetCurrentProcess();
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE own = nullptr;
    if (input == nullptr || input == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(process, input, process, &own, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        OpenedSource opened;
        opened.m_nError = EBADF;  // as the C library's words say it
        return opened;
    }
    return {std::make_unique<HandleSource>(own)};
}

// Windows opens by the whole path; what is held is the long form of the part the user gave,
// which the files of one folder argument share, so that it is made once, not once a file.
struct FolderOpener::HeldFolder {
    std::string m_strGiven;  // path[0, listedFrom)
    std::wstring m_strForm;  // its LongPathForm, never empty
    std::wstring m_strPath;  // the file at hand: m_strForm and its listed names
};

FolderOpener::FolderOpener() = default;

FolderOpener::~FolderOpener() = default;

void FolderOpener::Drop() {
    m_pHeld.reset();
}

OpenedSource FolderOpener::Open(const std::string& path, bool knownRegular,
                                std::size_t listedFrom) {
    if (listedFrom == 0 || listedFrom >= path.size() || path.find('\0') != std::string::npos) {
        return OpenSourceFile(path, knownRegular, listedFrom);
    }
    const std::string_view given(path.data(), listedFrom);
    if (m_pHeld == nullptr || m_pHeld->m_strGiven != given) {
        std::wstring form = LongPathForm(given);
        if (form.empty()) {
            Drop();
            return OpenSourceFile(path, knownRegular, listedFrom);
        }
        m_pHeld = std::make_unique<HeldFolder>(HeldFolder{std::string(given), std::move(form), {}});
    }
    m_pHeld->m_strPath.assign(m_pHeld->m_strForm);
    AppendListedNames(m_pHeld->m_strPath, std::string_view(path).substr(listedFrom));
    return OpenWide(m_pHeld->m_strPath, knownRegular);
}

}  // namespace kelvane

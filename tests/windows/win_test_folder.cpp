/*
 * Gives a test a folder of its own under the system's temporary folder and removes it again when
 * the object dies. The constructor settles the path in m_strPath, MakeFolder and Write build below
 * it, and the destructor hands it to RemoveTree. Paths stay in UTF-8 and take their long form at
 * each system call.
 */
#include "win_test_folder.h"

#include <windows.h>

#include <atomic>

#include "platform/win_text.h"

namespace kelvane {
namespace {

// Works depth first, because RemoveDirectoryW takes only an empty folder.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, 0);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring path = folder + L"\\" + name;
            const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            const bool isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            if (isFolder && !isLink) {
                RemoveTree(path);
            } else if (isFolder) {
                RemoveDirectoryW(path.c_str());  // a junction goes, not what it leads to
            } else {
                // DeleteFileW refuses a read-only file, so the attributes are cleared first.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

WinTestFolder::WinTestFolder() {
    static std::atomic<unsigned> serial{0};
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    std::wstring path(temp, length);
    if (!path.empty() && path.back() == L'\\') {
        path.pop_back();
    }
    // The process id keeps parallel runs apart, the serial the folders within one run.
    path +=
        L"\\kelvane-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(serial++);
    CreateDirectoryW(path.c_str(), nullptr);
    m_strPath = Utf8FromWide(path);
}

WinTestFolder::~WinTestFolder() {
    RemoveTree(LongPathForm(m_strPath));
}

std::string WinTestFolder::MakeFolder(std::string_view relative) const {
    std::string path = m_strPath;
    std::size_t pos = 0;
    // For "a\b" this makes "a" at 0, then "b" at 2, and stops at 4. A level that already exists
    // just fails to be created, so several files can share a folder.
    while (pos <= relative.size()) {
        std::size_t end = relative.find('\\', pos);
        if (end == std::string_view::npos) {
            end = relative.size();
        }
        path += '\\';
        path += relative.substr(pos, end - pos);
        // The offset is the first character after the root's separator, so names below it, such as
        // "aux.c", stay as written.
        CreateDirectoryW(LongPathForm(path, m_strPath.size() + 1).c_str(), nullptr);
        pos = end + 1;
    }
    return path;
}

std::string WinTestFolder::Write(std::string_view relative, std::string_view bytes) const {
    const std::size_t slash = relative.rfind('\\');
    std::string folder = m_strPath;
    if (slash != std::string_view::npos) {
        folder = MakeFolder(relative.substr(0, slash));
    }
    // Without a backslash slash is npos, and npos + 1 wraps to 0: the whole of relative is the
    // name.
    const std::string path = folder + "\\" + std::string(relative.substr(slash + 1));
    HANDLE file = CreateFileW(LongPathForm(path, m_strPath.size() + 1).c_str(), GENERIC_WRITE, 0,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return path;
}

}  // namespace kelvane

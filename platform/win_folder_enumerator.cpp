#include "platform/win_folder_enumerator.h"

#include <windows.h>

#include <cerrno>

#include "platform/folder_enumerator.h"
#include "platform/win_text.h"

namespace kelvane {
namespace {

// Cloud-file placeholders (OneDrive and the like) are reparse points over folders that are
// really there; every other reparse point on a folder (a junction, a symbolic link, a
// mount point, and whatever tag the system leaves unnamed: Wine gives 0 for a Unix link)
// is taken as leading elsewhere.
bool IsRealFolderTag(DWORD tag) {
    constexpr DWORD kCloudTag = 0x9000001A;      // IO_REPARSE_TAG_CLOUD
    constexpr DWORD kCloudTagMask = 0xFFFF0FFF;  // its sixteen variants differ in bits 12-15
    return (tag & kCloudTagMask) == kCloudTag;
}

ItemKind KindOf(const WIN32_FIND_DATAW& data) {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return ItemKind::File;
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        !IsRealFolderTag(data.dwReserved0)) {
        return ItemKind::FolderLink;
    }
    return ItemKind::Folder;
}

// Lists the folder whole, so that no search handle stays open while its sub-folders are
// walked. False when it cannot be read.
bool ReadItems(const std::wstring& folder, std::vector<FolderItem>& items) {
    const std::wstring pattern = folder + L"\\*";
    WIN32_FIND_DATAW data;
    // Basic info skips the short 8.3 names; the large fetch asks for bigger batches.
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        // A drive's root lists no "." or "..", so an empty one finds nothing at all.
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    do {
        const std::wstring_view name = data.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        const ItemKind kind = KindOf(data);
        // A file that is no reparse point is a disk file: no link can lead it to a device.
        const bool regular =
            kind == ItemKind::File && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        items.push_back(FolderItem{Utf8FromWide(name), kind, regular});
    } while (FindNextFileW(find, &data));
    // A read error ends the list; the items read before it are kept.
    FindClose(find);
    return true;
}

// The root may be reached through links: the user chose it by that path.
bool IsFolderOrLinkToOne(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW((path + L"\\").c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Looked up again when entered: a folder swapped for a link since it was listed is not
// followed.
bool IsStillFolder(const std::wstring& path) {
    WIN32_FIND_DATAW data;
    HANDLE find =
        FindFirstFileExW(path.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
        return false;
    }
    FindClose(find);
    if (KindOf(data) != ItemKind::Folder) {
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    return true;
}

// The failure in the C library's terms, as the POSIX enumerator gives it, so that messages
// read alike; a want of handles or memory may pass.
FolderFailure FailureOf(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
            return {EACCES, false};
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return {ENOENT, false};
        case ERROR_DIRECTORY:
            return {ENOTDIR, false};
        case ERROR_TOO_MANY_OPEN_FILES:
            return {EMFILE, true};
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_NO_SYSTEM_RESOURCES:
            return {ENOMEM, true};
        default:
            return {EIO, false};
    }
}

bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos;
}

// ReadItems adds "\*" itself; "\\?\C:" + "\*" still lists the drive's root.
std::wstring WithoutTrailingSeparators(std::wstring path) {
    while (path.size() > 4 && path.back() == L'\\') {
        path.pop_back();
    }
    return path;
}

}  // namespace

bool WinFolderEnumerator::OpenRoot(const std::string& path, std::vector<FolderItem>& items) {
    m_levels.clear();
    items.clear();
    if (path.empty() || path.find('\0') != std::string::npos) {
        return false;
    }
    std::wstring folder = WithoutTrailingSeparators(LongPathForm(path));
    if (folder.empty() || !IsFolderOrLinkToOne(folder) || !ReadItems(folder, items)) {
        m_lastFailure = FailureOf(folder.empty() ? ERROR_PATH_NOT_FOUND : GetLastError());
        items.clear();
        return false;
    }
    m_levels.push_back(std::move(folder));
    return true;
}

bool WinFolderEnumerator::OpenInnerRoot(const std::string& path, std::size_t listedFrom,
                                        std::vector<FolderItem>& items) {
    m_levels.clear();
    items.clear();
    if (path.empty() || path.find('\0') != std::string::npos) {
        return false;
    }
    std::wstring folder = WithoutTrailingSeparators(LongPathForm(path, listedFrom));
    if (folder.empty() || !IsStillFolder(folder) || !ReadItems(folder, items)) {
        m_lastFailure = FailureOf(folder.empty() ? ERROR_PATH_NOT_FOUND : GetLastError());
        items.clear();
        return false;
    }
    m_levels.push_back(std::move(folder));
    return true;
}

bool WinFolderEnumerator::OpenChild(std::string_view name, std::vector<FolderItem>& items) {
    items.clear();
    if (m_levels.empty() || !IsPlainName(name)) {
        return false;
    }
    std::wstring folder = m_levels.back() + L"\\" + WideFromUtf8(name);
    if (!IsStillFolder(folder) || !ReadItems(folder, items)) {
        m_lastFailure = FailureOf(GetLastError());
        items.clear();
        return false;
    }
    m_levels.push_back(std::move(folder));
    return true;
}

void WinFolderEnumerator::Close() {
    if (!m_levels.empty()) {
        m_levels.pop_back();
    }
}

std::unique_ptr<FolderEnumerator> MakeFolderEnumerator() {
    return std::make_unique<WinFolderEnumerator>();
}

}  // namespace kelvane
